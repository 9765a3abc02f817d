#pragma once
// Ticket designs are the resources in the folder "Cards", each named by its machine name: the one
// place that turns a machine name into the resource it is loaded by, and back.
#include <string>
#include <string_view>

// The folder below assets/resources/ that holds one file per design.
inline constexpr std::string_view DesignsFolder = "Cards";

// "bootycove" is the resource "Cards/bootycove".
std::string ResourceOfDesign(std::string_view design);
// "Cards/bootycove" holds the design "bootycove"; a path outside "Cards/" is given back as it is.
std::string DesignOfResource(std::string_view cardResource);

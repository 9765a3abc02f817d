/*
 * Exposes a card-list entry's seven data members, each under its own name, to the given
 * foil::Fields object.
 */
#include "play/PurchasableTicket.h"

#include "platform/Fields.h"

void PurchasableTicket::Describe(foil::Fields& f) {
    f.Field("Name", Name);
    f.Field("MachineName", MachineName);
    f.Field("Description", Description);
    f.Field("Price", Price);
    f.Field("TopPrize", TopPrize);
    f.Field("PreviewImage", PreviewImage);
    f.Field("MinimumLevel", MinimumLevel);
}


#pragma once
// Which lucky item a red envelope holds besides its three tickets.
enum class EnvelopeTypes { Coins = 0, Charms = 1, Cards = 2 };

/*
 * Registers a purchase request's resource path and price by name.
 */
#include "play/TCBuyCardRequest.h"

#include "platform/Fields.h"

void TCBuyCardRequest::Describe(foil::Fields& f) {
    f.Field("CardResource", CardResource);
    f.Field("Price", Price);
}


#pragma once
// Field readers of the cross-promotion components and the "promo" section of the state dump.
void RegisterPromoComponents();

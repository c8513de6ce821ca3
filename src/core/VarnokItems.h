// Item kinds, the item record, item chains and bolts. Part of Varnok.h; include that instead.
#pragma once

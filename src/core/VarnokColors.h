// The named colours, the light catalog and the depth-dependent colours. Part of Varnok.h;
// include that instead.
#pragma once

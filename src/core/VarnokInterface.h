// Messages, buttons and the other records of the interface. Part of Varnok.h; include that
// instead.
#pragma once

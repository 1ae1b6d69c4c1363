// Design-time registration of the runtime library's components.
#pragma once

namespace nv {

class IDesignHost;

// Registers TNvSheet, TNvStyler and TNvGrid, in this order, on the palette page "NvGrids".
void Register(IDesignHost& Host);

}  // namespace nv

/*
 * Hands the host one palette page with component names as plain strings.
 */
#include "view/NvRegister.h"

#include "platform/DesignHost.h"

namespace nv {

void Register(IDesignHost& Host) { Host.RegisterComponents("NvGrids", {"TNvSheet", "TNvStyler", "TNvGrid"}); }

}  // namespace nv

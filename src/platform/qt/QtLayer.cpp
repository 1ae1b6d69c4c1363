// The Qt layer of the platform.
namespace nv {}

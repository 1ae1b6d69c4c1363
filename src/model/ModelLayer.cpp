// Keeps the model layer a library while its units are being added.
namespace nv {}

// Command plug-in with the viewer commands. Seam: the command table and the
// plug-in's registration come with the viewer commands.
extern "C" void AddResourceChain(void* /*resourceModule*/) {}

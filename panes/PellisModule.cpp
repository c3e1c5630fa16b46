// Application plug-in with the docking panes. Seam: the panes and the
// plug-in's registration come with the viewer panes.
extern "C" void AddResourceChain(void* /*resourceModule*/) {}

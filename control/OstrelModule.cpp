// Embeddable viewer control. Seam: the control, its properties, methods and
// events come with the control's own work.
extern "C" int _roOstrel_Placeholder() { return 0; }

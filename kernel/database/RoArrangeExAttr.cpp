#include "database/RoArrangeExAttr.h"

namespace RoArrangeExAttr_detail {
int& ZoomDisable() {
  static int s_bZoomDisable = 0;
  return s_bZoomDisable;
}
}  // namespace RoArrangeExAttr_detail

int roArrangeSetZoomDisable(int bDisable) {
  int& z = RoArrangeExAttr_detail::ZoomDisable();
  const int old = z;
  z = bDisable;
  return old;
}

int roArrangeGetZoomDisable() { return RoArrangeExAttr_detail::ZoomDisable(); }

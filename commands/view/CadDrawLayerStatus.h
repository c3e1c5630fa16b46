// The layer states of a drawing kept in three slots: the save commands keep
// every layer's name, state (hidden, shown, referenced) and print flag, the
// apply commands give them back to the layers of the same name. The slots
// live in the user's settings under the drawing's full path, so that they
// outlast the program; "apply on load" gives a drawing the slot saved last
// whenever it is opened.
#pragma once

#include <array>
#include <vector>

#include "afx/afxstr.h"
#include "command/RoCommand.h"

class CDocument;
class CRoCommandRuntime;
class CRoFig;

constexpr int kLayerStatusSlots = 3;

// One layer as a slot keeps it.
struct CadLayerState {
  CString name;
  int condition = 0;  // 0 hidden, 1 shown, 2 referenced
  int print = 0;
};

// The slots of one drawing.
class CRoDrawLayerStatus : public CObject {
 public:
  CString path;  // the drawing's full path, byte for byte
  int last = 0;  // the slot saved last, 1 to 3; 0 none
  std::array<bool, kLayerStatusSlots> held{};
  std::array<std::vector<CadLayerState>, kLayerStatusSlots> slots;

  // Throws the archive exception for another version (7) or a damaged count (5).
  void Serialize(CArchive& ar) override;

  // The registry key of the slots and of the apply-on-load switch.
  static CString RegistryPath();
  // The drawing's slots; false (and none held) when nothing readable is kept
  // for its path.
  static bool Read(const CString& path, CRoDrawLayerStatus* pOut);
  bool Write() const;
  // The full path the slots of the drawing are kept under; empty for a
  // drawing never saved.
  static CString PathOf(const CRoFig* pFig);

  static bool IsApplyOnLoad();
  static bool SetApplyOnLoad(bool on);
};

// Keeps the drawing's layers in slot n (1-3) and makes it the last saved;
// false when the drawing has no path or the settings cannot be written.
bool roSaveLayerStatus(CRoFig* pFig, int nSlot);
// Gives the layers of the same names the states of slot n (1-3), or of the
// slot saved last for 0, repaints the drawing and tells the panes and the
// running commands. The number of layers matched; -1 when the slot holds nothing.
int roApplyLayerStatus(CRoFig* pFig, int nSlot);
// Whether slot n (1-3) of the drawing holds a state.
bool roHasLayerStatus(const CRoFig* pFig, int nSlot);
// The command manager tells of every document loaded: with apply on load on,
// its drawing gets the slot saved last.
void roLayerStatusOnLoadDocument(CDocument* pDoc, LPCSTR lpszPath);

// Saves the active drawing's layer states into the command's slot and ends.
class CCadDrawLayerStatusSave : public CRoCommand {
  DECLARE_DYNAMIC(CCadDrawLayerStatusSave)
 public:
  int OnRun() override;

 protected:
  explicit CCadDrawLayerStatusSave(int nSlot) : m_nSlot(nSlot) {}
  int m_nSlot;
};

// Applies the command's slot to the active drawing and ends.
class CCadDrawLayerStatusApply : public CRoCommand {
  DECLARE_DYNAMIC(CCadDrawLayerStatusApply)
 public:
  int OnRun() override;
  // Enabled while the active drawing's slot holds a state.
  static void UpdateSlot(int nSlot, CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI);

 protected:
  explicit CCadDrawLayerStatusApply(int nSlot) : m_nSlot(nSlot) {}
  int m_nSlot;
};

#define CAD_LAYER_STATUS_SAVE(n)                                     \
  class CCadDrawLayerStatusSave##n : public CCadDrawLayerStatusSave { \
    DECLARE_DYNCREATE(CCadDrawLayerStatusSave##n)                    \
   public:                                                           \
    CCadDrawLayerStatusSave##n() : CCadDrawLayerStatusSave(n) {}     \
  };
#define CAD_LAYER_STATUS_APPLY(n)                                                      \
  class CCadDrawLayerStatusApply##n : public CCadDrawLayerStatusApply {                 \
    DECLARE_DYNCREATE(CCadDrawLayerStatusApply##n)                                      \
   public:                                                                             \
    CCadDrawLayerStatusApply##n() : CCadDrawLayerStatusApply(n) {}                      \
    static void OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI) {         \
      UpdateSlot(n, pRuntime, pCmdUI);                                                 \
    }                                                                                  \
  };
CAD_LAYER_STATUS_SAVE(1)
CAD_LAYER_STATUS_SAVE(2)
CAD_LAYER_STATUS_SAVE(3)
CAD_LAYER_STATUS_APPLY(1)
CAD_LAYER_STATUS_APPLY(2)
CAD_LAYER_STATUS_APPLY(3)
#undef CAD_LAYER_STATUS_SAVE
#undef CAD_LAYER_STATUS_APPLY

// Switches apply on load on and off; checked while it is on.
class CCadDrawLayerStatusApplyLoadDocument : public CRoCommand {
  DECLARE_DYNCREATE(CCadDrawLayerStatusApplyLoadDocument)
 public:
  int OnRun() override;
  static void OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI);
};

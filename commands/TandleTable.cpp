// The registration table of the command plug-in: twelve command groups and
// ninety-nine commands in the order the command manager sorts them into.
#include "TandleTable.h"

#include <memory>
#include <vector>

#include "RoCadEventOperation.h"
#include "dialogs/CadDrawMask.h"
#include "dialogs/CadElemMaskEasy.h"
#include "dialogs/CadFileProperty.h"
#include "dialogs/CadLayerEdit.h"
#include "dialogs/CadSysColor.h"
#include "dialogs/CadSystemEnv.h"
#include "dialogs/CadSystemUser.h"
#include "output/CadMail.h"
#include "output/CadMultiOutput.h"
#include "output/CadPDF.h"
#include "output/CadPlotter.h"
#include "output/CadPreview.h"
#include "view/CadDrawEtype.h"
#include "view/CadDrawLayerStatus.h"
#include "view/CadDrawSync.h"
#include "view/CadDrawZoomRect.h"
#include "view/CadElemProperty.h"
#include "view/CadEditCopy.h"
#include "view/CadFigPartSave.h"
#include "view/CadElemRef.h"
#include "view/CadFigBase.h"
#include "view/CadGridInfo.h"
#include "output/CadPrinter.h"
#include "view/CadMesAngle.h"
#include "view/CadMesArea.h"
#include "view/CadMesDist.h"
#include "view/CadMesElem.h"
#include "view/CadMesLength.h"
#include "view/CmdDrawElemTip.h"
#include "view/CmdSblArgInfo.h"
#include "view/CadViewCommands.h"
#include "view/QoCmdInsExpandDtb.h"
#include "command/RoCommand.h"
#include "command/RoCommandManager.h"
#include "command/RoCommandRuntime.h"

namespace {

struct GroupRow {
  const char* name;
  int resID;
  UINT attrib;
  const char* parent;
};

struct CommandRow {
  CRuntimeClass* cls;
  const char* group;
  int level;
  UINT attrib;
  int resID;
  WORD key;
  BYTE flags;  // FVIRTKEY, FSHIFT, FCONTROL, FALT
  DWORD version;
  RO_UPDATEUI_CALLBACK update;
  RO_HELP_CALLBACK help;
};

constexpr DWORD kVer = 0x10000;
constexpr BYTE kV = FVIRTKEY, kS = FSHIFT, kC = FCONTROL, kA = FALT;
const RO_UPDATEUI_CALLBACK kUpdate = &CRoCommand::OnUpdateUIStatic;
const RO_HELP_CALLBACK kHelp = &CRoCommand::OnHelpStatic;
// Pseudo-keys of mouse events.
constexpr WORD kRPress = 0x02, kMPress = 0x04, kWheelFwd = 0x3A, kWheelBack = 0x3B, kMDouble = 0x3C;
// Virtual keys.
constexpr WORD kPageUp = 0x21, kPageDown = 0x22, kEnd = 0x23, kHome = 0x24, kInsert = 0x2D, kF9 = 0x78, kF10 = 0x79;

const std::vector<GroupRow>& Groups() {
  static const std::vector<GroupRow> rows = {
      {"@BaseGroup::000", 50039, 0x0, nullptr},
      {"@BaseGroup::100", 50000, 0x2, nullptr},
      {"@BaseGroup::300", 50001, 0x3, nullptr},
      {"@BaseGroup::204", 50016, 0x7, "@BaseGroup::200"},
      {"@BaseGroup::600", 50050, 0x2, nullptr},
      {"@BaseGroup::400", 50030, 0x1, nullptr},
      {"@BaseGroup::402", 50032, 0x111, "@BaseGroup::400"},
      {"@BaseGroup::403", 50033, 0x101, "@BaseGroup::400"},
      {"@BaseGroup::500", 50040, 0x1, nullptr},
      {"@BaseGroup::700", 50060, 0x0, nullptr},
      {"@BaseGroup::800", 50061, 0x0, nullptr},
      {"@BaseGroup::170", 51000, 0x802, nullptr},
  };
  return rows;
}

#define R(name) RUNTIME_CLASS(name)
#define G(n) "@BaseGroup::" #n
const std::vector<CommandRow>& Commands() {
  static const std::vector<CommandRow> rows = {
      {R(CCadFigPartSave), G(000), 0, 0x7, 21752, 0, 0, kVer, &CCadFigPartSave::OnUpdateUIStatic, kHelp},
      {R(CCadMultiPrint), G(000), 0, 0x77, 21985, 0, 0, kVer, &CCadSystemEnv::OnUpdateUIStatic, kHelp},
      {R(CCadMultiPlot), G(000), 0, 0x7, 21986, 0, 0, kVer, &CCadSystemEnv::OnUpdateUIStatic, kHelp},
      {R(CCadMultiImage), G(000), 0, 0x7, 21987, 0, 0, kVer, &CCadSystemEnv::OnUpdateUIStatic, kHelp},
      {R(CCadMultiConvert), G(000), 0, 0x7, 21988, 0, 0, kVer, &CCadSystemEnv::OnUpdateUIStatic, kHelp},
      {R(CCadPrinterDirect), G(000), 1, 0x107, 21990, 0, 0, kVer, kUpdate, kHelp},
      {R(CCadPrinterOut), G(000), 1, 0x107, 21990, 0, 0, kVer, kUpdate, kHelp},
      {R(CCadPrinterPreview), G(000), 1, 0x107, 21991, 0, 0, 0x10002, &CCadPdfPreviewSelArea::OnUpdateUIStatic, kHelp},
      {R(CCadPrinterSetup), G(000), 0, 0x7, 21992, 0, 0, kVer, &CCadSystemEnv::OnUpdateUIStatic, kHelp},
      {R(CCadPlotterOut), G(000), 1, 0x107, 21995, 0, 0, kVer, kUpdate, kHelp},
      {R(CCadPlotterPreview), G(000), 1, 0x107, 21996, 0, 0, kVer, &CCadPdfPreviewSelArea::OnUpdateUIStatic, kHelp},
      {R(CCadPlotterSetup), G(000), 0, 0x7, 21997, 0, 0, kVer, &CCadSystemEnv::OnUpdateUIStatic, kHelp},
      {R(CCadMailSend), G(000), 0, 0x7, 21998, 0, 0, kVer, &CCadMailSend::OnUpdateUIStatic, kHelp},
      {R(CCadMailSendAll), G(000), 0, 0x7, 21999, 0, 0, kVer, &CCadFigPartSave::OnUpdateUIStatic, kHelp},
      {R(CCadPDFout), G(000), 1, 0x107, 22008, 0, 0, kVer, &CCadPDFout::OnUpdateUIStatic, &CCadPDFout::OnHelpStatic},
      {R(CCadPDFSetup), G(000), 0, 0x7, 22009, 0, 0, kVer, &CCadPDFSetup::OnUpdateUIStatic,
       &CCadPDFSetup::OnHelpStatic},
      {R(CCadPDFMail), G(000), 1, 0x107, 22010, 0, 0, kVer, &CCadPDFout::OnUpdateUIStatic, &CCadPDFMail::OnHelpStatic},
      {R(CCadPrinterPreviewSelArea), G(000), 1, 0x107, 22025, 0, 0, 0x10002,
       &CCadPlotterPreviewSelArea::OnUpdateUIStatic, kHelp},
      {R(CCadPlotterPreviewSelArea), G(000), 1, 0x107, 22026, 0, 0, 0x10002,
       &CCadPlotterPreviewSelArea::OnUpdateUIStatic, kHelp},
      {R(CCadPdfPreviewSelArea), G(000), 1, 0x107, 22027, 0, 0, 0x10002, &CCadPdfPreviewSelArea::OnUpdateUIStatic, kHelp},
      {R(CCadDraw), G(100), 5, 0x107, 20400, 0, 0, kVer, kUpdate, kHelp},
      {R(CCadDrawOrg), G(100), 5, 0x107, 20401, kMDouble, 0, kVer, kUpdate, kHelp},
      {R(CCadDrawFit), G(100), 5, 0x107, 20402, kHome, kV | kC, kVer, kUpdate, kHelp},
      {R(CCadDrawZoomInRect), G(100), 4, 0x7, 20403, 0, 0, kVer, kUpdate, kHelp},
      {R(CCadDrawZoomOutRect), G(100), 4, 0x7, 20404, 0, 0, kVer, kUpdate, kHelp},
      {R(CCadDrawEtype), G(100), 3, 0x1, 20405, 0, 0, 0x40000, kUpdate, kHelp},
      {R(CCadDrawMove), G(100), 4, 0x101, 20406, 0, 0, kVer, kUpdate, kHelp},
      {R(CCadDrawMoveUp), G(100), 5, 0x100, 20407, VK_UP, kV, kVer, kUpdate, kHelp},
      {R(CCadDrawMoveDown), G(100), 5, 0x100, 20408, VK_DOWN, kV, kVer, kUpdate, kHelp},
      {R(CCadDrawMoveLeft), G(100), 5, 0x100, 20409, VK_LEFT, kV, kVer, kUpdate, kHelp},
      {R(CCadDrawMoveRight), G(100), 5, 0x100, 20410, VK_RIGHT, kV, kVer, kUpdate, kHelp},
      {R(CCadDrawLayerStatusSave1), G(100), 5, 0x175, 20420, kInsert, kV | kS, kVer, kUpdate, kHelp},
      {R(CCadDrawLayerStatusSave2), G(100), 5, 0x175, 20421, kInsert, kV | kS, kVer, kUpdate, kHelp},
      {R(CCadDrawLayerStatusSave3), G(100), 5, 0x175, 20422, kInsert, kV | kS, kVer, kUpdate, kHelp},
      {R(CCadDrawLayerStatusApplyLoadDocument), G(100), 5, 0x105, 20423, VK_DELETE, kV | kS, kVer,
       &CCadDrawLayerStatusApplyLoadDocument::OnUpdateUIStatic, kHelp},
      {R(CCadDrawLayerStatusApply1), G(100), 5, 0x105, 20424, VK_DELETE, kV | kS, kVer,
       &CCadDrawLayerStatusApply1::OnUpdateUIStatic, kHelp},
      {R(CCadDrawLayerStatusApply2), G(100), 5, 0x105, 20425, VK_DELETE, kV | kS, kVer,
       &CCadDrawLayerStatusApply2::OnUpdateUIStatic, kHelp},
      {R(CCadDrawLayerStatusApply3), G(100), 5, 0x105, 20426, VK_DELETE, kV | kS, kVer,
       &CCadDrawLayerStatusApply3::OnUpdateUIStatic, kHelp},
      {R(CCadDrawMaskEasy), G(100), 3, 0x7, 20527, kF10, kV, kVer, &CCadDrawMaskEasy::OnUpdateUIStatic, kHelp},
      {R(CCadDrawMaskAllON), G(100), 5, 0x107, 20528, 0, 0, kVer, &CCadDrawMaskAllON::OnUpdateUIStatic, kHelp},
      {R(CCadDrawAllSync), G(170), 3, 0x102, 20415, 0, 0, kVer, &CCadDrawAllSync::OnUpdateUIStatic, kHelp},
      {R(CCadDrawRegistSync), G(170), 3, 0x102, 20416, 0, 0, kVer, &CCadDrawAllSync::OnUpdateUIStatic, kHelp},
      {R(CCadDrawRemoveSync), G(170), 3, 0x102, 20417, 0, 0, kVer, &CCadDrawRemoveSync::OnUpdateUIStatic, kHelp},
      {R(CCadDrawWaitSync), G(170), 3, 0x102, 20418, 0, 0, kVer, &CCadDrawWaitSync::OnUpdateUIStatic, kHelp},
      {R(CCadDrawViewArrangeLeft), G(170), 3, 0x102, 22003, 0, 0, kVer, &CCadDrawViewArrangeLeft::OnUpdateUIStatic,
       kHelp},
      {R(CCadDrawViewArrangeRight), G(170), 3, 0x102, 22004, 0, 0, kVer, &CCadDrawViewArrangeLeft::OnUpdateUIStatic,
       kHelp},
      {R(CCadDrawViewArrangeTop), G(170), 3, 0x102, 22005, 0, 0, kVer, &CCadDrawViewArrangeLeft::OnUpdateUIStatic,
       kHelp},
      {R(CCadDrawViewArrangeBottom), G(170), 3, 0x102, 22006, 0, 0, kVer, &CCadDrawViewArrangeLeft::OnUpdateUIStatic,
       kHelp},
      {R(CCadDrawViewIconRestore), G(170), 3, 0x102, 22007, 0, 0, kVer, &CCadDrawViewIconRestore::OnUpdateUIStatic,
       kHelp},
      {R(CCadMesElem), G(300), 2, 0x7, 20600, 0, 0, kVer, kUpdate, kHelp},
      {R(CCadMesDist), G(300), 2, 0x7, 20601, 0, 0, kVer, kUpdate, kHelp},
      {R(CCadMesAngle), G(300), 2, 0x7, 20602, 0, 0, kVer, kUpdate, kHelp},
      {R(CCadMesLength), G(300), 2, 0x7, 20603, 0, 0, kVer, kUpdate, kHelp},
      {R(CCadMesArea), G(300), 2, 0x7, 20604, 0, 0, kVer, kUpdate, kHelp},
      {R(CCmdDrawElemTip), G(300), 3, 0x7, 20605, 0, 0, kVer, kUpdate, kHelp},
      {R(CCadFileProperty), G(400), 0, 0x5, 20021, 0, 0, kVer, kUpdate, kHelp},
      {R(CCadSysColor), G(400), 0, 0x1, 20022, 0, 0, 0x0, kUpdate, kHelp},
      {R(CCadLayerEdit), G(400), 0, 0x71, 20030, 0, 0, kVer, kUpdate, kHelp},
      {R(CCadGridInfo), G(400), 3, 0x1, 20032, 0, 0, kVer, kUpdate, kHelp},
      {R(CCadGridOff), G(400), 3, 0x100, 20033, 0, 0, kVer, &CCadGridOff::OnUpdateUIStatic, kHelp},
      {R(CCadDrawMask), G(400), 3, 0x1, 20034, 0, 0, kVer, kUpdate, kHelp},
      {R(CCadElemProperty), G(400), 0, 0x7, 20038, 0, 0, kVer, kUpdate, kHelp},
      {R(CCadFigBase), G(400), 0, 0x7, 20200, 0, 0, kVer, kUpdate, kHelp},
      {R(CQoCmdInsExpandDtb), G(402), 0, 0x7, 25010, 0, 0, kVer, &CQoCmdInsExpandDtb::OnUpdateUIStatic, kHelp},
      {R(CCmdSblArgInfo), G(403), 0, 0x7, 20211, 0, 0, kVer, kUpdate, kHelp},
      {R(CCadSystemEnv), G(500), 0, 0x77, 20100, 0, 0, kVer, &CCadSystemEnv::OnUpdateUIStatic, kHelp},
      {R(CCadSystemUser), G(500), 0, 0x7, 20101, 0, 0, kVer, &CCadSystemEnv::OnUpdateUIStatic, kHelp},
      {R(CCmdCustomize), G(500), 0, 0x71, 20199, 0, 0, kVer, &CCadSystemEnv::OnUpdateUIStatic, kHelp},
      {R(CCadEditCopy), G(500), 1, 0x100, 25000, 0, 0, kVer, kUpdate, kHelp},
      {R(CCadEditCopyArea), G(500), 1, 0x100, 25002, 0, 0, kVer, kUpdate, kHelp},
      {R(CCadCopyRenderToFile), G(500), 0, 0x0, 25003, 0, 0, kVer, kUpdate, kHelp},
      {R(CCadEventOperationFixed), G(600), 100, 0x100, 20500, kRPress, kC, kVer,
       &CCadEventOperationFixed::OnUpdateUIStatic, kHelp},
      {R(CCadEventOperationBack), G(600), 100, 0x100, 20501, kRPress, kS, kVer,
       &CCadEventOperationBack::OnUpdateUIStatic, kHelp},
      {R(CCadEventOperationRestart), G(600), 100, 0x100, 20502, 0, 0, kVer,
       &CCadEventOperationRestart::OnUpdateUIStatic, kHelp},
      {R(CCadEventOperationAutoGo), G(600), 100, 0x100, 20503, VK_SPACE, kV, kVer,
       &CCadEventOperationAutoGo::OnUpdateUIStatic, kHelp},
      {R(CCadEventOperationAllRecog), G(600), 100, 0x100, 20504, 'A', kV | kC, kVer,
       &CCadEventOperationAllRecog::OnUpdateUIStatic, kHelp},
      {R(CCadEventOperationCancel), G(600), 100, 0x100, 20505, 0, 0, kVer, kUpdate, kHelp},
      {R(CCadEventOperationESC), G(600), 100, 0x100, 20506, VK_ESCAPE, kV, kVer, kUpdate, kHelp},
      {R(CCadEventNaviNext), G(600), 100, 0x100, 20507, VK_SPACE, kV | kC, kVer,
       &CCadEventOperationAutoGo::OnUpdateUIStatic, kHelp},
      {R(CCadFinalLaunch), G(600), 4, 0x1, 20508, VK_RIGHT, kV | kA, 0x20000, kUpdate, kHelp},
      {R(CCadElemRef), G(600), 3, 0x7, 20509, 0, 0, kVer, &CCadElemRef::OnUpdateUIStatic, kHelp},
      {R(CCadElemMask), G(600), 3, 0x7, 20520, kF9, kV, kVer, &CCadElemMask::OnUpdateUIStatic, kHelp},
      {R(CCadElemMaskEasy), G(600), 3, 0x7, 20521, kF10, kV, kVer, &CCadElemMaskEasy::OnUpdateUIStatic, kHelp},
      {R(CCadKeyDraw), G(700), 5, 0x107, 21800, kEnd, kV, kVer, kUpdate, kHelp},
      {R(CCadKeyDrawOrg), G(700), 5, 0x107, 21801, kHome, kV, kVer, kUpdate, kHelp},
      {R(CCadKeyDrawFit), G(700), 5, 0x107, 21802, kMDouble, kC, kVer, kUpdate, kHelp},
      {R(CCadKeyDrawZoomIn), G(700), 5, 0x107, 21803, kPageUp, kV, kVer, kUpdate, kHelp},
      {R(CCadKeyDrawZoomOut), G(700), 5, 0x107, 21804, kPageDown, kV, kVer, kUpdate, kHelp},
      {R(CCadSxfAreaCtrlDisp), G(700), 0, 0x7, 25011, 0, 0, kVer, kUpdate, kHelp},
      {R(CCmdOverviewBack), G(700), 5, 0x107, 25020, 0, 0, kVer, kUpdate, kHelp},
      {R(CCmdOverviewNext), G(700), 5, 0x107, 25021, 0, 0, kVer, kUpdate, kHelp},
      {R(CCadMouseDragMove), G(800), 5, 0x107, 22012, kMPress, 0, kVer, kUpdate, kHelp},
      {R(CCadMouseDragZoom), G(800), 5, 0x107, 22013, kMPress, kS, kVer, kUpdate, kHelp},
      {R(CCadMouseDragScroll), G(800), 5, 0x107, 22014, kMPress, kC, kVer, kUpdate, kHelp},
      {R(CCadMouseDrawZoomIn), G(800), 5, 0x107, 22015, kWheelFwd, 0, kVer, kUpdate, kHelp},
      {R(CCadMouseDrawZoomOut), G(800), 5, 0x107, 22016, kWheelBack, 0, kVer, kUpdate, kHelp},
      {R(CCadMouseDrawZoomSpot), G(800), 5, 0x100, 22019, 0, 0, kVer, kUpdate, kHelp},
      {R(CCadMouseDrawZoomIn2), G(800), 5, 0x107, 22020, kWheelFwd, kC, kVer, kUpdate, kHelp},
      {R(CCadMouseDrawZoomOut2), G(800), 5, 0x107, 22021, kWheelBack, kC, kVer, kUpdate, kHelp},
  };
  return rows;
}
#undef R
#undef G

// The records live until the library unloads.
std::vector<std::unique_ptr<CRoGroup>>& GroupRecords() {
  static std::vector<std::unique_ptr<CRoGroup>> records;
  return records;
}
std::vector<std::unique_ptr<CRoCommandRuntime>>& CommandRecords() {
  static std::vector<std::unique_ptr<CRoCommandRuntime>> records;
  return records;
}

// A registration whose class cannot make commands starts disabled.
class CTandleRuntime : public CRoCommandRuntime {
 public:
  explicit CTandleRuntime(const CommandRow& r)
      : CRoCommandRuntime(r.cls, r.group, -1, r.level, r.attrib, r.resID, MAKELONG(r.key, r.flags), r.version, r.update,
                          r.help) {
    m_bEnable = r.cls->m_pfnCreateObject != nullptr;
  }
};

}  // namespace

int roTandleAddRegistrations() {
  CRoCommandManager* manager = roGetCommandManager();
  int added = 0;
  if (GroupRecords().empty() && CommandRecords().empty()) {
    // Each record appends itself to the manager as it is built.
    for (const GroupRow& g : Groups())
      GroupRecords().push_back(std::make_unique<CRoGroup>(g.name, g.resID, g.attrib, g.parent));
    for (const CommandRow& r : Commands()) CommandRecords().push_back(std::make_unique<CTandleRuntime>(r));
    return static_cast<int>(GroupRecords().size() + CommandRecords().size());
  }
  // A manager made after the library loaded lists none of them.
  CRoCommandRuntime* first = CommandRecords().front().get();
  if (manager->GetRuntime(first->GetClassNameA()) == first) return 0;
  for (const auto& g : GroupRecords()) added += manager->AddGroup(g.get());
  for (const auto& r : CommandRecords()) {
    manager->AddRuntime(r.get());
    ++added;
  }
  return added;
}

CRoCommandRuntime* roTandleRuntime(int nIndex) {
  auto& records = CommandRecords();
  return nIndex >= 0 && nIndex < static_cast<int>(records.size()) ? records[static_cast<size_t>(nIndex)].get()
                                                                  : nullptr;
}

CRoGroup* roTandleGroup(int nIndex) {
  auto& records = GroupRecords();
  return nIndex >= 0 && nIndex < static_cast<int>(records.size()) ? records[static_cast<size_t>(nIndex)].get()
                                                                  : nullptr;
}

// Tests automation/AutDocument.cpp and EnumVariant.cpp.
// Documents, frames and views over real documents, frames and views of the
// platform framework: lookups, counts, parents, closing and saving, showing
// and activating, and the enumerators of the collections.
#include <unistd.h>

#include "AfxThrows.h"
#include "AutModelKit.h"
#include "EnumVariant.h"
#include "OcxApplication.h"

namespace aut_model_test {
namespace {

class AutDocumentsTest : public AutModelTest {
 protected:
  void SetUp() override {
    AutModelTest::SetUp();
    a_ = NewDoc("First.zpw", "/d/First.zpw");
    b_ = NewDoc("second.zpw", "/d/second.zpw");
    c_ = NewDoc("third.zpw", "/e/third.zpw");
    // b is shown by two views in frame f1 and one in frame f2.
    f1_ = NewFrame("second.zpw:1");
    v1_ = NewView(b_, f1_);
    v2_ = NewView(b_, f1_);
    f2_ = NewFrame("second.zpw:2");
    v3_ = NewView(b_, f2_);
    documents_ = Var(brask::dunmore::DocumentsOf(Var::Missing().v));
  }
  void TearDown() override {
    documents_ = Var();
    AutModelTest::TearDown();
  }
  DispClient Docs() { return DispClient(documents_.Dispatch()); }
  // The host document behind a document object answered by a member.
  static CDocument* DocOf(const Var& v) {
    auto* doc = dynamic_cast<CAutDocument*>(CCmdTarget::FromIDispatch(v.Dispatch()));
    return doc != nullptr ? doc->GetDocument() : nullptr;
  }
  template <class T>
  static T* ObjectOf(const Var& v) {
    return dynamic_cast<T*>(CCmdTarget::FromIDispatch(v.Dispatch()));
  }
  Var DocObject(CDocument* doc) { return Var::Taken(brask::aut::HandOut(CAutDocument::CreateAutDocument(doc, 0))); }
  // Whether the call raised the dispatch error a client hears.
  template <class F>
  static bool Refused(F call) {
    return brask_test::Throws<COleDispatchException>(call);
  }

  CDocument *a_ = nullptr, *b_ = nullptr, *c_ = nullptr;
  CFrameWnd *f1_ = nullptr, *f2_ = nullptr;
  CView *v1_ = nullptr, *v2_ = nullptr, *v3_ = nullptr;
  Var documents_;
};

TEST_F(AutDocumentsTest, ItemFindsDocumentsByPositionTitleAndPath) {
  DispClient d = Docs();
  EXPECT_EQ(d.Get("Count").Long(), 3);
  EXPECT_EQ(d.Invoke(DISPID_VALUE, DISPATCH_PROPERTYGET).Text(), "AutDocuments");
  char cwd[1024];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  CDocument* local = NewDoc("local.zpw", (std::string(cwd) + "/local.zpw").c_str());
  Var byRef(LONG(2));
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = &byRef.v;
  const struct {
    Var item;
    CDocument* expected;
  } rows[] = {{Var(LONG(0)), nullptr},   {Var(LONG(1)), a_},          {Var(3.0), c_},
              {Var(LONG(5)), nullptr},   {Var("FIRST.ZPW"), a_},      {Var("/e/third.zpw"), c_},
              {Var("/E/Third.ZPW"), nullptr},  // a path in other case names another file
              {Var(""), nullptr},        {Var("fourth.zpw"), nullptr}, {Var("local.zpw"), local},
              {Var(ref), b_},            {Var(LONG(-1)), nullptr},     {Var(LONG(2147483647)), nullptr},
              {Var("ない"), nullptr}};
  // A lookup that finds nothing answers null, no error.
  for (const auto& row : rows) {
    Var got = d.Get("Item", {row.item});
    EXPECT_EQ(d.hr, S_OK);
    EXPECT_EQ(DocOf(got), row.expected) << row.item.Text();
  }
  // A value that is neither a number nor a text is a dispatch error.
  d.Get("Item", {Var::Disp(documents_.Dispatch())});
  EXPECT_TRUE(FAILED(d.hr));
}

TEST_F(AutDocumentsTest, DocumentObjectAnswersItsDocument) {
  b_->SetPathName("/d/sub/second.zpw");
  Var doc = DocObject(b_);
  auto* aut = ObjectOf<CAutDocument>(doc);
  ASSERT_NE(aut, nullptr);
  auto text = [](BSTR b) {
    const std::string s = brask::MultiByteFromBstr(b);
    SysFreeString(b);
    return s;
  };
  EXPECT_EQ(text(aut->GetFullName()), "/d/sub/second.zpw");
  EXPECT_EQ(text(aut->GetName()), "second.zpw");
  EXPECT_EQ(text(aut->GetPath()), "/d/sub/");
  EXPECT_EQ(text(aut->GetDocumentKind()), "Document");
  EXPECT_TRUE(aut->GetSaved());
  b_->SetModifiedFlag(TRUE);
  EXPECT_FALSE(aut->GetSaved());
  EXPECT_EQ(AfxOleGetLockCount(), 1) << "a document object locks the program";
  CAutDocument empty;
  EXPECT_EQ(text(empty.GetName()), "");
  EXPECT_FALSE(empty.GetSaved());
  EXPECT_FALSE(empty.GetVisible());
}

TEST_F(AutDocumentsTest, FramesCountEachFrameOnceAndViewsCountTheFramesViews) {
  Var doc = DocObject(b_);
  auto* aut = ObjectOf<CAutDocument>(doc);
  Var frames(aut->GetFrames(Var::Missing().v));
  DispClient fc(frames.Dispatch());
  EXPECT_EQ(fc.Get("Count").Long(), 2);
  EXPECT_EQ(ObjectOf<CAutFrame>(fc.Get("Item", {Var(LONG(2))}))->GetFrameWnd(), f2_);
  EXPECT_EQ(ObjectOf<CAutFrame>(fc.Get("Item", {Var("second.zpw:1")}))->GetFrameWnd(), f1_);
  EXPECT_EQ(fc.Get("Item", {Var("SECOND.ZPW:1")}).Dispatch(), nullptr) << "captions compare with case";
  EXPECT_EQ(fc.Get("Item", {Var(LONG(3))}).Dispatch(), nullptr);
  Var f1 = fc.Get("Item", {Var(LONG(1))});
  DispClient f(f1.Dispatch());
  EXPECT_EQ(f.Get("Caption").Text(), "second.zpw:1");
  Var views = f.Get("Views");
  DispClient vc(views.Dispatch());
  EXPECT_EQ(vc.Get("Count").Long(), 2);
  const struct {
    Var item;
    CView* expected;
  } rows[] = {{Var("2"), v2_}, {Var("1st"), v1_}, {Var("x"), nullptr}, {Var(LONG(3)), nullptr}, {Var(LONG(1)), v1_}};
  for (const auto& row : rows) {
    Var got = vc.Get("Item", {row.item});
    auto* view = ObjectOf<CAutView>(got);
    EXPECT_EQ(view != nullptr ? view->GetView() : nullptr, row.expected) << row.item.Text();
  }
  EXPECT_EQ(f.Get("Views", {Var("x")}).v.vt, VT_EMPTY);
  EXPECT_EQ(ObjectOf<CAutView>(f.Get("Views", {Var(LONG(2))}))->GetView(), v2_);
  EXPECT_EQ(ObjectOf<CAutView>(f.Get("ActiveView"))->GetView(), v2_);
  // A document without views has no frames.
  EXPECT_EQ(DispClient(Var(ObjectOf<CAutDocument>(DocObject(a_))->GetFrames(Var::Missing().v)).Dispatch())
                .Get("Count")
                .Long(),
            0);
}

TEST_F(AutDocumentsTest, ApplicationOfTheModelIsTheRegisteredClassEvenWhenNotAnAutApplication) {
  // Inside the control the registered application class is the control's.
  CAutApplicationFactory::SetApplicationRuntime(RUNTIME_CLASS(COcxApplication));
  const LONG locks = AfxOleGetLockCount();
  for (IDispatch* got : {ObjectOf<CAutDocuments>(documents_)->GetApplication(), brask::dunmore::NewApplication()}) {
    Var app = Var::Taken(got);
    ASSERT_NE(app.Dispatch(), nullptr);
    EXPECT_EQ(DispClient(app.Dispatch()).Get("ObjTypeName").Text(), "OcxApplication");
  }
  EXPECT_EQ(AfxOleGetLockCount(), locks) << "the control's application takes no lock";
}

TEST_F(AutDocumentsTest, ParentsOfFramesFrameAndViewsAreTheDocumentObject) {
  Var frames(ObjectOf<CAutDocument>(DocObject(b_))->GetFrames(Var::Missing().v));
  DispClient fc(frames.Dispatch());
  Var frame = fc.Get("Item", {Var(LONG(1))});
  Var views = DispClient(frame.Dispatch()).Get("Views");
  for (IDispatch* obj : {frames.Dispatch(), frame.Dispatch(), views.Dispatch()}) {
    Var parent = DispClient(obj).Get("Parent");
    EXPECT_EQ(DocOf(parent), b_);
  }
  // A view's parent is the frame, its document the document object.
  Var view = DispClient(views.Dispatch()).Get("Item", {Var(LONG(1))});
  DispClient v(view.Dispatch());
  EXPECT_EQ(ObjectOf<CAutFrame>(v.Get("Parent"))->GetFrameWnd(), f1_);
  EXPECT_EQ(DocOf(v.Get("Document")), b_);
  EXPECT_EQ(v.Call("SendMessage", {Var(LONG(WM_COMMAND)), Var(LONG(0)), Var(LONG(0))}).Long(), 7);
  v.Call("SendMessage", {Var(LONG(WM_USER)), Var(LONG(0)), Var(LONG(4096))});
  EXPECT_EQ(v.hr, DISP_E_EXCEPTION) << "a message that may carry an address";
  Var noView = Var::Taken(brask::aut::HandOut(new CAutView()));
  EXPECT_EQ(DispClient(noView.Dispatch()).Call("SendMessage", {Var(LONG(WM_USER)), Var(LONG(0)), Var(LONG(0))}).Long(),
            -1);
  v.Call("Activate");
  EXPECT_EQ(f1_->GetActiveView(), v1_);
}

TEST_F(AutDocumentsTest, AddMakesAnEmptyDocumentTitledByTheName) {
  DispClient d = Docs();
  Var plain = d.Call("Add");
  ASSERT_NE(DocOf(plain), nullptr);
  Var name("新しい図面");
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = &name.v;
  AfxOleSetUserCtrl(FALSE);
  Var titled = d.Call("Add", {Var(ref)});
  ASSERT_NE(DocOf(titled), nullptr);
  EXPECT_EQ(std::string(DocOf(titled)->GetTitle()), "新しい図面");
  EXPECT_FALSE(AfxOleGetUserCtrl()) << "Add leaves the user-control flag as it was";
  EXPECT_EQ(d.Get("Count").Long(), 5);
}

TEST_F(AutDocumentsTest, OpenReadsThroughTheApplicationAndAnswersEmptyOnFailure) {
  DispClient d = Docs();
  Var opened = d.Call("Open", {Var("/f/new.zpw")});
  ASSERT_NE(DocOf(opened), nullptr);
  EXPECT_EQ(std::string(DocOf(opened)->GetPathName()), "/f/new.zpw");
  EXPECT_EQ(d.Call("Open", {Var("/f/missing.zpw")}).v.vt, VT_EMPTY);
  EXPECT_EQ(d.Call("Open", {Var(LONG(4))}).v.vt, VT_EMPTY);
  EXPECT_EQ(CTestDoc::opened, (std::vector<std::string>{"/f/new.zpw", "/f/missing.zpw"}));
  // The document object re-reads its document.
  auto* aut = ObjectOf<CAutDocument>(opened);
  EXPECT_TRUE(aut->mOpenDocument(Var("/f/again.zpw").v));
  EXPECT_FALSE(aut->mOpenDocument(Var(LONG(1)).v));
}

TEST_F(AutDocumentsTest, CloseOfTheCollectionAsksBeforeDroppingChanges) {
  DispClient d = Docs();
  a_->SetModifiedFlag(TRUE);
  AfxOleSetUserCtrl(FALSE);
  d.Call("Close");
  EXPECT_EQ(d.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(template_->GetDocumentCount(), 3);
  AfxOleSetUserCtrl(TRUE);
  ui_.SetBoxAnswer(IDCANCEL);
  d.Call("Close");
  EXPECT_EQ(d.hr, DISP_E_EXCEPTION) << "a cancelled question is the caller's error";
  EXPECT_EQ(template_->GetDocumentCount(), 3);
  // A drawing in use keeps every document open, unasked.
  inUse_ = {c_};
  ui_.ClearBoxes();
  ui_.SetBoxAnswer(IDNO);
  d.Call("Close");
  EXPECT_EQ(d.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(template_->GetDocumentCount(), 3);
  EXPECT_TRUE(ui_.Boxes().empty());
  inUse_.clear();
  ui_.SetBoxAnswer(IDYES);
  d.Call("Close");
  EXPECT_EQ(template_->GetDocumentCount(), 0);
  EXPECT_EQ(CTestDoc::saved, std::vector<std::string>{"/d/First.zpw"});
}

TEST_F(AutDocumentsTest, CloseOfADocumentDiscardsSavesOrKeepsItsChanges) {
  a_->SetModifiedFlag(TRUE);
  Var doc = DocObject(a_);
  ObjectOf<CAutDocument>(doc)->CloseDocument(Var::Bool(false).v, Var::Missing().v);
  ASSERT_EQ(closed_.size(), 1u);
  EXPECT_TRUE(CTestDoc::saved.empty());
  // With a file name the document is saved there before it closes.
  Var docC = DocObject(c_);
  ObjectOf<CAutDocument>(docC)->CloseDocument(Var::Missing().v, Var("/g/kept.zpw").v);
  EXPECT_EQ(CTestDoc::saved, std::vector<std::string>{"/g/kept.zpw"});
  EXPECT_EQ(closed_.size(), 2u);
  // A save that fails keeps the document open, and says so.
  Var docB = DocObject(b_);
  EXPECT_TRUE(Refused([&] { ObjectOf<CAutDocument>(docB)->CloseDocument(Var::Missing().v, Var("/readonly/b.zpw").v); }));
  EXPECT_EQ(closed_.size(), 2u);
  // So does a drawing in use.
  inUse_ = {b_};
  EXPECT_TRUE(Refused([&] { ObjectOf<CAutDocument>(docB)->CloseDocument(Var::Bool(false).v, Var::Missing().v); }));
  EXPECT_EQ(closed_.size(), 2u);
  inUse_.clear();
  EXPECT_EQ(template_->GetDocumentCount(), 1);
}

TEST_F(AutDocumentsTest, CloseOfAModifiedDocumentNeverDropsItsChangesUnasked) {
  a_->SetModifiedFlag(TRUE);
  b_->SetModifiedFlag(TRUE);
  Var docA = DocObject(a_);
  auto* autA = ObjectOf<CAutDocument>(docA);
  // Omitted: nobody to ask, so the document stays open and the caller hears why.
  AfxOleSetUserCtrl(FALSE);
  EXPECT_TRUE(Refused([&] { autA->CloseDocument(Var::Missing().v, Var::Missing().v); }));
  EXPECT_TRUE(closed_.empty());
  EXPECT_TRUE(CTestDoc::saved.empty());
  // TRUE saves the changes to the drawing's file, nobody asked, then closes.
  autA->CloseDocument(Var::Bool(true).v, Var::Missing().v);
  EXPECT_EQ(CTestDoc::saved, std::vector<std::string>{"/d/First.zpw"});
  EXPECT_EQ(closed_.size(), 1u);
  EXPECT_TRUE(ui_.Boxes().empty());
  // A save that fails keeps the drawing open and modified, and says why.
  c_->SetModifiedFlag(TRUE);
  c_->SetPathName("/readonly/c.zpw");
  Var docC = DocObject(c_);
  std::string said;
  try {
    ObjectOf<CAutDocument>(docC)->CloseDocument(Var::Bool(true).v, Var::Missing().v);
  } catch (COleDispatchException* e) {
    said = e->m_strDescription.GetString();
    e->Delete();
  }
  EXPECT_NE(said.find("/readonly/c.zpw"), std::string::npos) << said;
  EXPECT_EQ(closed_.size(), 1u);
  EXPECT_TRUE(c_->IsModified());
  EXPECT_EQ(CTestDoc::saved.size(), 1u);
  // With the user, the user decides.
  AfxOleSetUserCtrl(TRUE);
  Var docB = DocObject(b_);
  auto* autB = ObjectOf<CAutDocument>(docB);
  ui_.SetBoxAnswer(IDCANCEL);
  EXPECT_TRUE(Refused([&] { autB->CloseDocument(Var::Missing().v, Var::Missing().v); }));
  EXPECT_EQ(closed_.size(), 1u);
  ui_.SetBoxAnswer(IDNO);
  autB->CloseDocument(Var::Missing().v, Var::Missing().v);
  EXPECT_EQ(closed_.size(), 2u);
  EXPECT_EQ(CTestDoc::saved.size(), 1u);
}

// The base's save under a name saves the document there whatever the file
// type says; the hosts' own SaveAs choose writers by it.
TEST_F(AutDocumentsTest, SaveAsSavesUnderTheNameWhateverTheFileType) {
  Var doc = DocObject(a_);
  auto* aut = ObjectOf<CAutDocument>(doc);
  EXPECT_TRUE(aut->SaveAsDocument("DXF", Var("/g/out.dxf").v));
  EXPECT_TRUE(aut->SaveAsDocument("DXF", Var("/g/out.zpw").v));
  EXPECT_TRUE(aut->SaveAsDocument("zpw", Var("/g/other.zpw").v));
  EXPECT_TRUE(aut->SaveAsDocument("", Var("/g/plain.zpw").v));
  EXPECT_EQ(CTestDoc::saved, (std::vector<std::string>{"/g/out.dxf", "/g/out.zpw", "/g/other.zpw", "/g/plain.zpw"}));
  EXPECT_EQ(std::string(a_->GetPathName()), "/g/plain.zpw");
  // An empty name keeps the document's path.
  EXPECT_TRUE(aut->SaveAsDocument("ZPW", Var("").v));
  EXPECT_EQ(CTestDoc::saved.back(), "/g/plain.zpw");
  EXPECT_TRUE(aut->SaveDocument());
}

// Without the user, Activate makes the document the active one inside the
// hidden main window: the window stays hidden and the user out.
TEST_F(AutDocumentsTest, ActivateWithoutTheUserKeepsTheMainWindowHidden) {
  Var doc = DocObject(b_);
  auto* aut = ObjectOf<CAutDocument>(doc);
  AfxOleSetUserCtrl(FALSE);
  ShowWindow(main_.m_hWnd, SW_HIDE);
  ShowWindow(f1_->m_hWnd, SW_HIDE);
  sent_.clear();
  aut->ActivateDocument();
  EXPECT_FALSE(IsWindowVisible(main_.m_hWnd));
  EXPECT_FALSE(AfxOleGetUserCtrl());
  EXPECT_TRUE(IsWindowVisible(f1_->m_hWnd)) << "the frame itself is shown in the main window";
  ASSERT_FALSE(SentTo(main_.m_hWnd).empty());
  EXPECT_EQ(SentTo(main_.m_hWnd).back(), UINT(WM_MDIACTIVATE));
  EXPECT_EQ(sent_.back().wParam, reinterpret_cast<WPARAM>(f1_->m_hWnd));
  AfxOleSetUserCtrl(TRUE);
}

TEST_F(AutDocumentsTest, VisibleAndActivateShowTheFrameInTheMainWindow) {
  Var doc = DocObject(b_);
  auto* aut = ObjectOf<CAutDocument>(doc);
  AfxOleSetUserCtrl(FALSE);
  aut->SetVisible(FALSE);
  EXPECT_FALSE(IsWindowVisible(f1_->m_hWnd));
  EXPECT_FALSE(AfxOleGetUserCtrl()) << "hiding leaves the flag";
  ShowWindow(main_.m_hWnd, SW_HIDE);
  sent_.clear();
  aut->SetVisible(TRUE);
  EXPECT_TRUE(IsWindowVisible(f1_->m_hWnd));
  EXPECT_TRUE(IsWindowVisible(main_.m_hWnd));
  EXPECT_TRUE(AfxOleGetUserCtrl());
  ASSERT_EQ(SentTo(main_.m_hWnd), std::vector<UINT>{WM_MDIMAXIMIZE});
  EXPECT_EQ(sent_[0].wParam, reinterpret_cast<WPARAM>(f1_->m_hWnd));
  // A visible frame is neither shown nor maximised again; the setting may forbid maximising.
  sent_.clear();
  aut->SetVisible(TRUE);
  EXPECT_TRUE(sent_.empty());
  app_->maximized = 0;
  ShowWindow(f1_->m_hWnd, SW_HIDE);
  aut->SetVisible(TRUE);
  EXPECT_TRUE(sent_.empty());
  aut->ActivateDocument();
  ASSERT_EQ(SentTo(main_.m_hWnd), std::vector<UINT>{WM_MDIACTIVATE});
  EXPECT_EQ(sent_.back().wParam, reinterpret_cast<WPARAM>(f1_->m_hWnd));
}

TEST_F(AutDocumentsTest, FrameWindowCommands) {
  Var frame = Var::Taken(brask::aut::HandOut(new CAutFrame(b_, f2_)));
  DispClient f(frame.Dispatch());
  f.Call("DisplayMaximize", {Var::Bool(false)});
  f.Call("DisplayMaximize");
  f.Call("Activate");
  f.Put("Visible", Var::Bool(false));
  EXPECT_FALSE(IsWindowVisible(f2_->m_hWnd));
  EXPECT_EQ(f.Get("Visible").Long(), 0);
  ASSERT_EQ(sent_.size(), 3u);
  EXPECT_EQ(sent_[0].wParam, WPARAM(SC_RESTORE));
  EXPECT_EQ(sent_[1].wParam, WPARAM(SC_MAXIMIZE));
  EXPECT_EQ(sent_[2].msg, UINT(WM_MDIACTIVATE));
  EXPECT_EQ(sent_[2].hwnd, main_.m_hWnd);
  f.Call("Close");
  EXPECT_EQ(SentTo(f2_->m_hWnd).back(), UINT(WM_CLOSE));
  // The collection closes a frame named by its object or by its position.
  sent_.clear();
  Var frames(ObjectOf<CAutDocument>(DocObject(b_))->GetFrames(Var::Missing().v));
  DispClient fc(frames.Dispatch());
  fc.Call("Close", {Var::Disp(frame.Dispatch())});
  fc.Call("Close", {Var(LONG(1))});
  fc.Call("Close", {Var::Disp(documents_.Dispatch())});  // not a frame: nothing
  EXPECT_EQ(SentTo(f2_->m_hWnd), std::vector<UINT>{WM_CLOSE});
  EXPECT_EQ(SentTo(f1_->m_hWnd), std::vector<UINT>{WM_CLOSE});
}

TEST_F(AutDocumentsTest, DocumentFactoryMakesANewDocumentAsItsDocumentObject) {
  CAutDocumentFactory factory;
  EXPECT_EQ(factory.CreateInstance(), nullptr) << "no template connected";
  const GUID clsid = {0x55667788, 0x1, 0x2, {9, 8, 7, 6, 5, 4, 3, 2}};
  factory.ConnectTemplate(clsid, template_, FALSE);
  CCmdTarget* made = factory.CreateInstance();
  auto* doc = dynamic_cast<CAutDocument*>(made);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(template_->GetDocumentCount(), 4);
  EXPECT_EQ(doc->GetDocument(), template_->GetDocument(3));
  made->ExternalRelease();
}

// ---------------------------------------------------------------------------
// Enumerators

IEnumVARIANT* EnumOf(DispClient& collection) {
  Var e = collection.Invoke(DISPID_NEWENUM, DISPATCH_PROPERTYGET);
  if (e.v.vt != VT_UNKNOWN || e.v.punkVal == nullptr) return nullptr;
  IEnumVARIANT* en = nullptr;
  e.v.punkVal->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&en));
  return en;
}

TEST_F(AutDocumentsTest, EnumeratorWalksSkipsResetsAndClones) {
  DispClient d = Docs();
  IEnumVARIANT* en = EnumOf(d);
  ASSERT_NE(en, nullptr);
  VARIANT items[10];
  ULONG got = 99;
  ASSERT_EQ(en->Next(1, items, &got), S_OK);
  EXPECT_EQ(got, 1u);
  EXPECT_EQ(DocOf(Var(items[0])), a_);
  IEnumVARIANT* clone = nullptr;
  ASSERT_EQ(en->Clone(&clone), S_OK);
  EXPECT_EQ(en->Next(10, items, &got), S_FALSE);
  EXPECT_EQ(got, 2u);
  EXPECT_EQ(DocOf(Var(items[0])), b_);
  EXPECT_EQ(DocOf(Var(items[1])), c_);
  EXPECT_EQ(en->Skip(5), S_FALSE);
  EXPECT_EQ(en->Reset(), S_OK);
  EXPECT_EQ(en->Skip(1), S_OK);
  EXPECT_EQ(en->Skip(5), S_FALSE);
  EXPECT_EQ(en->Next(1, items, &got), S_FALSE);
  EXPECT_EQ(got, 0u);
  en->Release();
  // The clone goes on from where it was made after its source is released.
  ASSERT_EQ(clone->Next(1, items, &got), S_OK);
  EXPECT_EQ(DocOf(Var(items[0])), b_);
  clone->Release();
}

TEST_F(AutDocumentsTest, EnumeratorsOfFramesAndViewsAndOfAnEmptyCollection) {
  Var frames(ObjectOf<CAutDocument>(DocObject(b_))->GetFrames(Var::Missing().v));
  DispClient fc(frames.Dispatch());
  IEnumVARIANT* en = EnumOf(fc);
  ASSERT_NE(en, nullptr);
  VARIANT items[4];
  ULONG got = 0;
  EXPECT_EQ(en->Next(4, items, &got), S_FALSE);
  ASSERT_EQ(got, 2u);
  EXPECT_EQ(ObjectOf<CAutFrame>(Var(items[0]))->GetFrameWnd(), f1_);
  EXPECT_EQ(ObjectOf<CAutFrame>(Var(items[1]))->GetFrameWnd(), f2_);
  en->Release();
  while (template_->GetDocumentCount() > 0) CloseDocument(template_->GetDocument(0));
  DispClient d = Docs();
  en = EnumOf(d);
  ASSERT_NE(en, nullptr);
  EXPECT_EQ(en->Next(1, items, &got), S_FALSE);
  EXPECT_EQ(got, 0u);
  en->Release();
}

TEST_F(AutDocumentsTest, ListEnumeratorHandsOutTheTargetsDispatchInterfaces) {
  CObList list;
  std::vector<CAutView*> targets;
  for (CView* v : {v1_, v2_, v3_}) {
    targets.push_back(new CAutView(v));
    list.AddTail(targets.back());
  }
  auto* en = new CEnumVariantList(&list);
  IEnumVARIANT* e = en->GetEnum();
  VARIANT items[5];
  ULONG got = 0;
  EXPECT_EQ(e->Skip(1), S_OK);
  EXPECT_EQ(en->GetIndex(), 1);
  EXPECT_EQ(e->Next(5, items, &got), S_FALSE);
  ASSERT_EQ(got, 2u);
  EXPECT_EQ(ObjectOf<CAutView>(Var(items[0]))->GetView(), v2_);
  Var keep(items[1]);
  EXPECT_EQ(en->GetIndex(), 3);
  EXPECT_EQ(e->Next(1, items, &got), S_FALSE);
  e->Reset();
  IEnumVARIANT* clone = nullptr;
  ASSERT_EQ(e->Clone(&clone), S_OK);
  e->Release();
  EXPECT_EQ(clone->Next(1, items, &got), S_OK);
  EXPECT_EQ(ObjectOf<CAutView>(Var(items[0]))->GetView(), v1_);
  clone->Release();
  keep = Var();
  for (CAutView* t : targets) t->ExternalRelease();
}

}  // namespace
}  // namespace aut_model_test

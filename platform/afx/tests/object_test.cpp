// Tests platform/afx/afxobject.cpp.
#include <gtest/gtest.h>

#include <memory>

#include "afx/afxfile.h"
#include "afx/afxobject.h"

namespace object_test {

// Looked up by an ordinary static object that is constructed before the
// class's own registrar appears in this file: registration must not depend
// on the order of static initialisation.
const bool gLateClassFoundEarly = CRuntimeClass::FromName("CObjLate") != nullptr;

class CObjShape : public CObject {
  DECLARE_DYNAMIC(CObjShape)
 public:
  virtual int Sides() const = 0;
};
IMPLEMENT_DYNAMIC(CObjShape, CObject)

class CObjSquare : public CObjShape {
  DECLARE_DYNCREATE(CObjSquare)
 public:
  int Sides() const override { return 4; }
};
IMPLEMENT_DYNCREATE(CObjSquare, CObjShape)

class CObjTriangle : public CObjShape {
  DECLARE_SERIAL(CObjTriangle)
 public:
  int Sides() const override { return 3; }
};
IMPLEMENT_SERIAL(CObjTriangle, CObjShape, VERSIONABLE_SCHEMA | 4)

class CObjLate : public CObject {
  DECLARE_DYNCREATE(CObjLate)
};
IMPLEMENT_DYNCREATE(CObjLate, CObject)

TEST(RuntimeClassTest, RegistrationDoesNotDependOnStaticOrder) { EXPECT_TRUE(gLateClassFoundEarly); }

TEST(RuntimeClassTest, ClassInformation) {
  const CRuntimeClass* square = RUNTIME_CLASS(CObjSquare);
  EXPECT_STREQ(square->m_lpszClassName, "CObjSquare");
  EXPECT_EQ(square->m_nObjectSize, static_cast<int>(sizeof(CObjSquare)));
  EXPECT_EQ(square->m_wSchema, 0xFFFFu);
  EXPECT_EQ(RUNTIME_CLASS(CObjTriangle)->m_wSchema, VERSIONABLE_SCHEMA | 4);
  EXPECT_EQ(square->GetBaseClass(), RUNTIME_CLASS(CObjShape));
  EXPECT_EQ(RUNTIME_CLASS(CObject)->GetBaseClass(), nullptr);
  EXPECT_STREQ(RUNTIME_CLASS(CObject)->m_lpszClassName, "CObject");
  EXPECT_EQ(CRuntimeClass::FromName("CObject"), RUNTIME_CLASS(CObject));
  // Classes of the platform library are found by name from here.
  EXPECT_EQ(CRuntimeClass::FromName("CMemFile"), RUNTIME_CLASS(CMemFile));
  EXPECT_EQ(CRuntimeClass::FromName("CArchiveException"), RUNTIME_CLASS(CArchiveException));
  EXPECT_EQ(CRuntimeClass::FromName("cobjsquare"), nullptr);  // names are case-sensitive
  EXPECT_EQ(CRuntimeClass::FromName(nullptr), nullptr);
}

TEST(RuntimeClassTest, KindAndDerivation) {
  CObjSquare square;
  const CObject& o = square;
  EXPECT_EQ(o.GetRuntimeClass(), RUNTIME_CLASS(CObjSquare));
  EXPECT_TRUE(o.IsKindOf(RUNTIME_CLASS(CObjSquare)));
  EXPECT_TRUE(o.IsKindOf(RUNTIME_CLASS(CObjShape)));
  EXPECT_TRUE(o.IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(o.IsKindOf(RUNTIME_CLASS(CObjTriangle)));
  EXPECT_FALSE(o.IsKindOf(nullptr));
  EXPECT_FALSE(o.IsSerializable());
  CObjTriangle triangle;
  EXPECT_TRUE(triangle.IsSerializable());

  CObject* p = &square;
  EXPECT_EQ(DYNAMIC_DOWNCAST(CObjShape, p), &square);
  EXPECT_EQ(DYNAMIC_DOWNCAST(CObjTriangle, p), nullptr);
  EXPECT_EQ(DYNAMIC_DOWNCAST(CObjShape, static_cast<CObject*>(nullptr)), nullptr);
  EXPECT_EQ(STATIC_DOWNCAST(CObjSquare, p)->Sides(), 4);
}

TEST(RuntimeClassTest, CreateByName) {
  std::unique_ptr<CObject> square(CRuntimeClass::CreateObject("CObjSquare"));
  ASSERT_NE(square, nullptr);
  EXPECT_EQ(square->GetRuntimeClass(), RUNTIME_CLASS(CObjSquare));
  std::unique_ptr<CObject> triangle(RUNTIME_CLASS(CObjTriangle)->CreateObject());
  ASSERT_NE(triangle, nullptr);
  EXPECT_EQ(static_cast<CObjShape*>(triangle.get())->Sides(), 3);
  // Dynamic-only classes and unknown names create nothing.
  EXPECT_EQ(CRuntimeClass::CreateObject("CObjShape"), nullptr);
  EXPECT_EQ(CRuntimeClass::CreateObject("NoSuchClass"), nullptr);
}

TEST(RuntimeClassTest, RegistrationEndsWithItsRegistrar) {
  static CRuntimeClass temporary = {"CObjTemporary", 8, 1, nullptr, &CObject::GetThisClass};
  {
    AFX_CLASSINIT registrar(&temporary);
    EXPECT_EQ(CRuntimeClass::FromName("CObjTemporary"), &temporary);
    EXPECT_TRUE(temporary.IsDerivedFrom(RUNTIME_CLASS(CObject)));
  }
  EXPECT_EQ(CRuntimeClass::FromName("CObjTemporary"), nullptr);
}

}  // namespace object_test

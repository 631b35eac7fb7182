// The framework's root class and its runtime class information, as the window classes and the
// screen controls use it: which class an object is of (GetRuntimeClass, IsKindOf) and creating an
// object from its class description (DECLARE_DYNCREATE, CRuntimeClass::CreateObject).
//
// Kept of the framework's `CObject`: GetRuntimeClass is CObject's first virtual operation and the destructor
// its second, so the virtual slots of every derived class follow them in the framework's order; a
// class description names its class, its size and its base, and IsKindOf walks the bases.
// Not kept: serialisation (schemas, archives), diagnostics (AssertValid, Dump), class names looked
// up by text, and the framework's custom operator new. Class descriptions are constant after
// static initialisation, so any thread may read them.
#pragma once

#include <cstdint>

class CObject;

struct CRuntimeClass {
  const char* m_lpszClassName;
  int m_nObjectSize;
  CRuntimeClass* m_pBaseClass;
  // Null for a class without DECLARE_DYNCREATE.
  CObject* (*m_pfnCreateObject)();

  // A new object of the class, or null when the class cannot be created from its description.
  CObject* CreateObject() const;
  // Whether this class is base_class or derives from it.
  bool IsDerivedFrom(const CRuntimeClass* base_class) const;
};

// Each class's description is a static of a function instead of a static member: a shared
// library and the program that loads it may both carry the framework's objects, and the loader
// then makes both use the program's function, where two definitions of one global would be two
// objects under one name.
#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())

#define DECLARE_DYNAMIC(class_name)            \
 public:                                       \
  static CRuntimeClass* GetThisClass();        \
  virtual CRuntimeClass* GetRuntimeClass() const;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define QV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, creation)                     \
  CRuntimeClass* class_name::GetThisClass() {                                                \
    static CRuntimeClass description = {#class_name, static_cast<int>(sizeof(class_name)),   \
                                        RUNTIME_CLASS(base_class_name), creation};           \
    return &description;                                                                     \
  }                                                                                          \
  CRuntimeClass* class_name::GetRuntimeClass() const { return GetThisClass(); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  QV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                    \
  CObject* class_name::CreateObject() { return new class_name; }            \
  QV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, class_name::CreateObject)

class CObject {
 public:
  static CRuntimeClass* GetThisClass();
  virtual CRuntimeClass* GetRuntimeClass() const;
  virtual ~CObject() = default;

  // Whether the object's class is runtime_class or derives from it.
  bool IsKindOf(const CRuntimeClass* runtime_class) const;
};

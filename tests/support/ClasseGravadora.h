// A class object for tests of the module's COM clients: while it lives it is registered in the
// process's class table under a class identifier (as a local server's class, multiple use), and it
// makes objects that answer IUnknown and one interface identifier, keep the session record and the
// version of every Inicializa they receive, and answer it with a chosen HRESULT. A test may name one
// more method of the interface that answers a chosen HRESULT too (Responde), such as a look-up
// that fails.
//
// Its objects stand for any interface of the module, all of which begin with
// Inicializa(_REG_VARMO_INICIALIZAPS, uint16_t). They are built as COM defines an object, without a
// C++ class of the interface: a table of function pointers, IUnknown's three slots, Inicializa, and
// E_NOTIMPL in every further slot but those that Responde names, which answer without touching their
// arguments. One function can serve slots of any parameters because on this target an interface
// method returns its HRESULT in a register and its caller removes the arguments it pushed. In front
// of the slots the table carries the given interface's type information, so that the sanitizers'
// checks of the dynamic type see an object of that interface.
//
// Calls may come from any thread.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <map>
#include <mutex>
#include <typeinfo>
#include <vector>

#include "platform/com/classobject.h"
#include "server/idl/VarmoRegistrosComuns.h"

class ClasseGravadora {
 public:
  struct Chamada {
    _REG_VARMO_INICIALIZAPS registro;
    uint16_t versao;
  };

  // `tipo` is typeid of the interface that `iid` names.
  ClasseGravadora(REFCLSID clsid, REFIID iid, const std::type_info& tipo, HRESULT resposta);
  ~ClasseGravadora();
  ClasseGravadora(const ClasseGravadora&) = delete;
  ClasseGravadora& operator=(const ClasseGravadora&) = delete;

  // From now on `metodo` (a method of the interface, named as &IQVPP_Secao::Existe) answers
  // `resposta` in every object of the class.
  template <class Interface, class... Argumentos>
  void Responde(HRESULT (Interface::*metodo)(Argumentos...), HRESULT resposta) {
    RespondeSlot(SlotDoMetodo(metodo), resposta);
  }

  // The slot of a virtual method (named as &IQVPP_Secao::Existe), IUnknown's counted, as the
  // compiler's member pointer holds it: one more than the slot's byte offset in the table. Also for
  // tests that replace a slot in a live object's table.
  template <class Metodo>
  static size_t SlotDoMetodo(Metodo metodo) {
    static_assert(sizeof(Metodo) == 2 * sizeof(std::ptrdiff_t));
    std::ptrdiff_t partes[2];
    std::memcpy(partes, &metodo, sizeof partes);
    return static_cast<size_t>(partes[0] - 1) / sizeof(void*);
  }

  // From now on the `chamada`-th Inicializa of the class's objects (counted from 1 over all of them)
  // answers `resposta`, the others the class's answer.
  void RespondeInicializa(size_t chamada, HRESULT resposta);

  // The result of CoRegisterClassObject.
  HRESULT Registro() const { return registro_; }
  std::vector<Chamada> Chamadas() const;
  int Criacoes() const { return criacoes_; }
  int Vivos() const { return vivos_; }

 private:
  struct Objeto;
  static HRESULT QueryInterface(Objeto* self, REFIID riid, void** objeto);
  static ULONG AddRef(Objeto* self);
  static ULONG Release(Objeto* self);
  static HRESULT Inicializa(Objeto* self, _REG_VARMO_INICIALIZAPS registro, uint16_t versao);
  HRESULT Cria(REFIID riid, void** objeto);
  template <size_t kSlot>
  static HRESULT RespostaDoSlot(Objeto* self);
  void RespondeSlot(size_t slot, HRESULT resposta);

 public:
  // IUnknown's three, then the most methods an interface of the module has.
  static constexpr size_t kSlots = 3 + 128;

 private:

  const IID iid_;
  const HRESULT resposta_;
  std::vector<const void*> tabela_;  // offset to the object, type information, then the slots
  std::array<std::atomic<HRESULT>, kSlots> respostas_;
  std::atomic<int> criacoes_{0};
  std::atomic<int> vivos_{0};
  mutable std::mutex mutex_;
  std::vector<Chamada> chamadas_;
  std::map<size_t, HRESULT> respostasInicializa_;
  DWORD cookie_ = 0;
  HRESULT registro_ = E_FAIL;
};

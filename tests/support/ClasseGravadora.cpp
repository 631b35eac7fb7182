/*
 * Hands out COM objects whose first field points into one table of function pointers, shared by
 * all objects of a recorder. The registered factory calls Cria, and a caller's virtual calls then
 * land in static functions that reach the recorder through self->classe. Counters and slot answers
 * are atomic, while the call list and the answers per call are guarded by the mutex. Objects hold
 * a bare pointer to the recorder, so it must outlive them.
 */
#include "tests/support/ClasseGravadora.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <stdexcept>
#include <utility>

#include "platform/com/standin.h"
#include "server/idl/VarmoIdentificadores.h"

struct ClasseGravadora::Objeto {
  const void* const* slots;  // first, where a caller looks for the table
  std::atomic<LONG> referencias;
  ClasseGravadora* classe;
};

// One instance exists per slot index, which is how the function knows the slot it was called
// through.
template <size_t kSlot>
HRESULT ClasseGravadora::RespostaDoSlot(Objeto* self) {
  return self->classe->respostas_[kSlot].load();
}

namespace {

constexpr int kMaiorInterface = [] {
  int maior = 0;
  for (const ClasseVarmo& classe : kClassesVarmo) maior = std::max<int>(maior, classe.quantidadeMetodos);
  return maior;
}();
// Each slot in the table reads the entry of respostas_ with its own index, so the array must reach
// the widest interface.
static_assert(3 + kMaiorInterface <= static_cast<int>(ClasseGravadora::kSlots));

template <class Funcao>
const void* Slot(Funcao funcao) {
  return reinterpret_cast<const void*>(funcao);
}

}  // namespace

ClasseGravadora::ClasseGravadora(REFCLSID clsid, REFIID iid, const std::type_info& tipo, HRESULT resposta)
    : iid_(iid), resposta_(resposta) {
  // Two words stand before slot 0, so slot n is tabela_[n + 2]; Inicializa, slot 3, is set at
  // index 5 below.
  tabela_.assign(2, nullptr);
  [this]<size_t... kSlot>(std::index_sequence<kSlot...>) {
    (tabela_.push_back(Slot(&RespostaDoSlot<kSlot>)), ...);
  }(std::make_index_sequence<3 + kMaiorInterface>());
  for (std::atomic<HRESULT>& resposta : respostas_) resposta = E_NOTIMPL;
  tabela_[1] = &tipo;
  tabela_[2] = Slot(&QueryInterface);
  tabela_[3] = Slot(&AddRef);
  tabela_[4] = Slot(&Release);
  tabela_[5] = Slot(&Inicializa);
  // Registered last, since objects may be asked for as soon as the class is in the table.
  auto* fabrica = new FunctionClassFactory([this](REFIID riid, void** objeto) { return Cria(riid, objeto); });
  registro_ = CoRegisterClassObject(clsid, fabrica, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie_);
  fabrica->Release();
}

ClasseGravadora::~ClasseGravadora() {
  if (SUCCEEDED(registro_)) CoRevokeClassObject(cookie_);
}

std::vector<ClasseGravadora::Chamada> ClasseGravadora::Chamadas() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return chamadas_;
}

HRESULT ClasseGravadora::Cria(REFIID riid, void** objeto) {
  // The first reference holds the object through QueryInterface; the Release after it leaves the
  // caller's reference alone, or deletes the object when the identifier was refused.
  auto* novo = new (std::nothrow) Objeto{tabela_.data() + 2, {1}, this};
  if (!novo) return E_OUTOFMEMORY;
  ++criacoes_;
  ++vivos_;
  const HRESULT hr = QueryInterface(novo, riid, objeto);
  Release(novo);
  return hr;
}

HRESULT ClasseGravadora::QueryInterface(Objeto* self, REFIID riid, void** objeto) {
  if (!objeto) return E_POINTER;
  if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, self->classe->iid_)) {
    *objeto = nullptr;
    return E_NOINTERFACE;
  }
  ++self->referencias;
  *objeto = self;
  return S_OK;
}

ULONG ClasseGravadora::AddRef(Objeto* self) { return static_cast<ULONG>(++self->referencias); }

ULONG ClasseGravadora::Release(Objeto* self) {
  // The decrement's own result is kept, so one thread alone sees zero and nothing reads self after
  // the delete.
  const LONG restantes = --self->referencias;
  if (restantes == 0) {
    --self->classe->vivos_;
    delete self;
  }
  return static_cast<ULONG>(restantes);
}

HRESULT ClasseGravadora::Inicializa(Objeto* self, _REG_VARMO_INICIALIZAPS registro, uint16_t versao) {
  ClasseGravadora& classe = *self->classe;
  std::lock_guard<std::mutex> lock(classe.mutex_);
  classe.chamadas_.push_back({registro, versao});
  // The size after the push is this call's number over all objects: the third call looks up key 3.
  const auto resposta = classe.respostasInicializa_.find(classe.chamadas_.size());
  return resposta != classe.respostasInicializa_.end() ? resposta->second : classe.resposta_;
}

void ClasseGravadora::RespondeInicializa(size_t chamada, HRESULT resposta) {
  std::lock_guard<std::mutex> lock(mutex_);
  respostasInicializa_[chamada] = resposta;
}

void ClasseGravadora::RespondeSlot(size_t slot, HRESULT resposta) {
  // IUnknown and Inicializa keep their own behaviour.
  if (slot < 4 || slot >= 3 + static_cast<size_t>(kMaiorInterface)) throw std::out_of_range("ClasseGravadora::Responde");
  // Objects already made answer this too, since RespostaDoSlot reads the entry at each call.
  respostas_[slot] = resposta;
}

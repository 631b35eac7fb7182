// The COM object of each of the server's classes: a frame that owns one handler of the class's
// business area (CPPServidor...) for the object's whole life and that each class's COM object
// derives from, forwarding every method of its interface to the handler unchanged, apart from what
// the frame does for all classes:
//
// - IUnknown: the object answers for IUnknown and for its interface; it lives while it is
//   referenced, and holds one lock on the server (PPModulo) from before its handler is built to
//   after it is gone, so that an idle server never ends under a client.
// - Inicializa: a caller built for an interface version other than 64 is refused with 0x8004068D
//   (message 1677) and the handler is not called. Otherwise the handler's Inicializa gets the
//   session record and kPPChamadaCliente (1: the call comes from a client, so the handler also
//   checks the data version and the master settings and opens the history log; handlers that a
//   handler builds for itself get no such flag), or the record alone when the handler's Inicializa
//   takes no flag (the master settings). A class that passes something else overrides Inicializa
//   and still refuses with RecusaVersao.
// - FuncaoGenerica: 0x80040001 at once, output untouched; the resources class answers 0 (S_OK),
//   also without touching the output, so its callers must not read it. The class that implements
//   the function (production orders) overrides it.
// - No C++ exception crosses the interface: the handler is reached only through Chama, which
//   answers the handler's HRESULT, or the clock's error 0x8007076D when the clock cannot tell
//   today (foundation/QVRelogio.h), or E_OUTOFMEMORY when the handler throws std::bad_alloc or
//   std::length_error (a size that the address space cannot hold), or E_UNEXPECTED when it throws
//   anything else. The creator answers the same when building the object throws. The frame takes
//   back nothing that a handler changed before it threw. (The sizes that handlers take from other
//   servers' counts are bounded before anything is sized: access/PPContagemServidor.h and
//   access/PPMapaBuffer.h.)
// - ChamaComDatas: a call given day or month numbers declares them (PPDatasChamada.h); one that is
//   not of the window refuses the call with 1587 before the handler runs, so nothing is written.
//   The bounds of search ranges are clamped to the window by the class before the call, and a range
//   wholly outside it is handed on as one that holds no day (PPLimitaFaixa).
// - SobOutroFiltro: a call under another filter of the handler. The stored filter record is
//   copied whole (GetFiltro), the other filter put in place, the call made, and the copy stored
//   back (SetFiltro), whatever the call returned or threw. ExisteComFiltro, for the classes whose
//   Existe has the switch cUtilizaFiltro: with 1 the handler's Existe runs under the handler's
//   stored filter; with any other value under a cleared one (LimpaFiltro).
//
// A class declares only its own methods, each a call that Chama hands the handler to:
//
//   class CQVPP_Colecao
//       : public CPPObjetoCOM<IQVPP_Colecao, IID_IQVPP_Colecao, CPPServidorColecao> {
//    public:
//     HRESULT Le(int32_t lPosicao, _REG_PP_COLECAOPS* pregColecaoPS) override {
//       return Chama([&](auto& tratador) { return tratador.Le(lPosicao, pregColecaoPS); });
//     }
//     HRESULT Existe(BSTR bsChave, int32_t* plPosicao, uint8_t cUtilizaFiltro) override {
//       return ExisteComFiltro(cUtilizaFiltro, [&](auto& tratador) {
//         return tratador.Existe(bsChave, plPosicao, cUtilizaFiltro);
//       });
//     }
//     ...
//   };
//
// and the class table names PPCriaObjeto<CQVPP_Colecao> as its creator.
//
// Concurrency: calls to one object may arrive on several threads at once; the frame takes no lock
// and neither do the handlers. Nothing serialises two calls on one object: a client uses an object
// from one thread at a time, each object has its own handler, and what objects share lives in the
// data files, guarded by their share modes and lock files. The reference count is interlocked.
#pragma once

#include <atomic>
#include <new>
#include <stdexcept>

#include "foundation/QVRelogio.h"
#include "server/CPPModulo.h"
#include "server/PPDatasChamada.h"
#include "server/PPTextosStatus.h"
#include "server/idl/Varmo.h"

constexpr uint16_t kPPVersaoInterface = 64;
constexpr HRESULT kPPErroVersaoInterface = PPErroHResult(1677);
constexpr HRESULT kPPFuncaoGenericaAusente = static_cast<HRESULT>(0x80040001);
constexpr uint8_t kPPChamadaCliente = 1;

template <class Interface, IID kIid, class Servidor>
class CPPObjetoCOM : public Interface {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, kIid)) {
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    *ppv = static_cast<Interface*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return static_cast<ULONG>(++m_lReferencias); }
  ULONG Release() override {
    const LONG restantes = --m_lReferencias;
    if (restantes == 0) delete this;
    return static_cast<ULONG>(restantes);
  }

  HRESULT Inicializa(_REG_VARMO_INICIALIZAPS RegPS, uint16_t usVersao) override {
    if (const HRESULT hr = RecusaVersao(usVersao)) return hr;
    constexpr bool kComFlag = requires(Servidor& s, _REG_VARMO_INICIALIZAPS r) {
      s.Inicializa(r, kPPChamadaCliente);
    };
    return Chama([&](Servidor& servidor) {
      if constexpr (kComFlag)
        return servidor.Inicializa(RegPS, kPPChamadaCliente);
      else
        return servidor.Inicializa(RegPS);
    });
  }

  HRESULT FuncaoGenerica(uint32_t, _REG_FUNCAO_GENERICA_VARMO,
                         _REG_FUNCAO_GENERICA_VARMO**) override {
    if constexpr (kIid == IID_IQVPP_Recursos)
      return S_OK;
    else
      return kPPFuncaoGenericaAusente;
  }

 protected:
  CPPObjetoCOM() = default;
  virtual ~CPPObjetoCOM() = default;
  CPPObjetoCOM(const CPPObjetoCOM&) = delete;
  CPPObjetoCOM& operator=(const CPPObjetoCOM&) = delete;

  // `chamada`(handler) answered with nothing thrown past the interface (QVHresultDaChamada).
  template <class Chamada>
  HRESULT Chama(Chamada chamada) {
    return QVHresultDaChamada([&] { return chamada(m_servidor); });
  }

  // `chamada`(handler) when every date of `datas` is of the window; the refusal otherwise.
  template <class Chamada>
  HRESULT ChamaComDatas(const PPDatasChamada& datas, Chamada chamada) {
    if (const HRESULT hr = datas.Resultado()) return hr;
    return Chama(chamada);
  }

  // 0 for the one interface version that the server serves; the refusal otherwise.
  static HRESULT RecusaVersao(uint16_t usVersao) {
    return usVersao == kPPVersaoInterface ? S_OK : kPPErroVersaoInterface;
  }

  // `chamada`(handler) under the filter that `prepara`(handler) puts in place of the stored one,
  // which is stored back afterwards, also when the call throws.
  template <class Preparo, class Chamada>
  HRESULT SobOutroFiltro(Preparo prepara, Chamada chamada) {
    return Chama([&](Servidor& servidor) {
      const auto filtro = servidor.GetFiltro();
      prepara(servidor);
      const HRESULT hr = Chama(chamada);
      servidor.SetFiltro(filtro);
      return hr;
    });
  }

  template <class Chamada>
  HRESULT ExisteComFiltro(uint8_t cUtilizaFiltro, Chamada existe) {
    if (cUtilizaFiltro == 1) return Chama(existe);
    return SobOutroFiltro([](Servidor& servidor) { servidor.LimpaFiltro(); }, existe);
  }

 private:
  PPBloqueioServidor m_bloqueio;  // declared first: taken before the handler, given back after it
  Servidor m_servidor;
  std::atomic<LONG> m_lReferencias{0};
};

// The creator of the class table for a COM object class.
template <class Objeto>
HRESULT PPCriaObjeto(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  return QVHresultDaChamada([&] {
    Objeto* objeto = new Objeto;
    objeto->AddRef();
    const HRESULT hr = objeto->QueryInterface(riid, ppv);
    objeto->Release();
    return hr;
  });
}

/*
 * Reads business records from the COM servers that the hub hands out and copies them into data
 * classes; a few calls also look codes up, or insert and cancel internal requisitions. The usual
 * path takes a server from a getter, answers GetHR() when there is none, lets the server fill a
 * zeroed record and gives that record to the object's CopiarDe. The templates at the top hold this
 * path and differ in whether the object is cleared first and whether arrays allocated by the
 * server are freed afterwards. Look-ups by code yield a pointer, where 0 with a success result
 * means that the code was not found. Product and service readings may first read the master
 * settings to learn which price table applies.
 */
#include "access/CPPAcessoDados.h"

#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "access/PPCodigoBSTR.h"
#include "access/PPLiberaRegistro.h"
#include "platform/com/bstr.h"
#include "platform/com/taskmem.h"
#include "platform/win32/codepage.h"

namespace {

// What the product, service and location look-ups pass as their kind of reading: the letter 'X'.
constexpr int32_t kLeituraCompleta = 'X';
// What the invoice server's callers pass as the option of the short reading.
constexpr int32_t kOpcaoNotaFiscalLight = 3592;
// Every reading of a sales order.
constexpr int32_t kLeituraPedidoCompleta = -1;
// 0x80040000 | 1588: a requisition whose status is neither open nor cancelled.
constexpr int32_t kRequisicaoEmUso = static_cast<int32_t>(0x80040634);
// Values of cStatusPrincipal that CancelaRequisicaoInterna accepts: 0 can be cancelled, 3 already
// is. A status such as 1 or 2 is answered with kRequisicaoEmUso.
constexpr uint8_t kRequisicaoAberta = 0;
constexpr uint8_t kRequisicaoCancelada = 3;

// The size comes from the pointed-to type, so exactly one record is cleared; given the first
// element of an array, it would leave the others as they were. Server calls here rely on it, since
// counts and array pointers a server does not fill must read as zero when the record is copied or
// released.
template <class Registro>
void Zera(Registro* registro) {
  std::memset(static_cast<void*>(registro), 0, sizeof(Registro));
}

// The raw form of a reader: without the server GetHR() and the record untouched; with it the record
// zeroed and `chamada(servidor, registro)` answered.
template <class Servidor, class Registro, class Chamada>
int32_t LeRegistro(CPPServidores& hub, Servidor* servidor, Registro* registro, Chamada chamada) {
  // The null test has to come before the zeroing, or a caller without a server would lose what its
  // record held. Past this point the old contents are gone, so after a failed call the record may
  // be zeroed or partly filled and is meaningful only on success.
  if (!servidor) return hub.GetHR();
  Zera(registro);
  return chamada(servidor, registro);
}

// LeRegistro as a reading for the data-class forms below.
template <class Servidor, class Chamada>
auto DoServidor(CPPServidores& hub, Servidor* servidor, Chamada chamada) {
  // The lambda is generic: its record type is deduced when LeDados or LeDadosSemLimpar calls it
  // with the address of a local record. It holds the hub by reference and the server as a plain
  // pointer, so it may be used only while both exist; the callers here run it within the same
  // expression.
  return [&hub, servidor, chamada](auto* registro) { return LeRegistro(hub, servidor, registro, chamada); };
}

// The data-class form of a "not cleared" reader: a zeroed record of its own read by `leitura`, and
// copied into the object only on success.
template <class Registro, class Dados, class Leitura>
int32_t LeDadosSemLimpar(Dados* dados, Leitura leitura) {
  // On a failure the object keeps whatever it held before the call, so a caller that reuses one
  // object across readings must test the result before trusting its contents. Success codes other
  // than S_OK, such as S_FALSE, also lead to the copy and are returned unchanged.
  Registro registro;
  Zera(&registro);
  const int32_t hr = leitura(&registro);
  if (FAILED(hr)) return hr;
  dados->CopiarDe(&registro);
  return hr;
}

// The data-class form of every other reader: the object cleared first, so a failure leaves it empty.
template <class Registro, class Dados, class Leitura>
int32_t LeDados(Dados* dados, Leitura leitura) {
  // The clearing also covers a missing server: the reading then returns GetHR() and the object is
  // already empty. Use LeDadosSemLimpar instead where the earlier contents must survive a failure.
  dados->Limpar();
  return LeDadosSemLimpar<Registro>(dados, leitura);
}

// Frees a block of the task allocator and gives the null that the caller stores in its place: the
// records are packed, so a reference to their pointer fields could be misaligned.
template <class T>
T* LiberaBloco(T* bloco) {
  // The block must come from CoTaskMemAlloc. Storing the returned null over the old pointer is
  // what keeps a second release of the same record from freeing the block twice.
  if (bloco != nullptr) CoTaskMemFree(bloco);
  return nullptr;
}

// The read of a record whose arrays the server allocates, into an object the caller cleared: the
// record copied on success and its arrays freed on every path (a server that fails part way may
// have handed some out), a null array at any level freeing nothing.
// `libera` (record*) frees them; by default as the data class declares its arrays.
template <class Dados, class Servidor, class Chamada, class Libera>
int32_t LeLiberandoArrays(CPPServidores& hub, Servidor* servidor, Dados* dados, Chamada chamada, Libera libera) {
  // Dados must declare a nested Registro type that its CopiarDe accepts. Because the arrays are
  // gone by the time this returns, CopiarDe has to duplicate what they hold; a data class that
  // kept the record's pointers would be left with dangling ones.
  if (!servidor) return hub.GetHR();
  typename Dados::Registro registro;
  Zera(&registro);
  const HRESULT hr = chamada(servidor, &registro);
  // The order matters: the copy reads the arrays, so they can be released only after it. Zeroing
  // the record beforehand makes the release workable after a failed call too, since pointers the
  // server never set are null.
  if (SUCCEEDED(hr)) dados->CopiarDe(&registro);
  libera(&registro);
  return hr;
}

// Shorter form for data classes that offer a static LiberaArraysDoServidor. LeOP and LeApontamento
// use the longer form because their records are released by free functions that take a second
// argument.
template <class Dados, class Servidor, class Chamada>
int32_t LeLiberandoArrays(CPPServidores& hub, Servidor* servidor, Dados* dados, Chamada chamada) {
  return LeLiberandoArrays(hub, servidor, dados, chamada,
                           [](typename Dados::Registro* registro) { Dados::LiberaArraysDoServidor(registro); });
}

// A look-up by code of the module's own classes, honouring the filter the caller set on the class:
// the pointer, 0 when absent or on a failure.
constexpr uint8_t kUtilizaFiltro = 1;

// The out pointer is zeroed before the server is tested, so after a missing server or a failed
// call the caller reads 0 and not an old value. A result of 0 with a success code means that no
// record matched.
template <class Servidor>
int32_t ExistePorCodigo(CPPServidores& hub, Servidor* servidor, const CString& codigo, int32_t& ponteiro) {
  ponteiro = 0;
  if (!servidor) return hub.GetHR();
  int32_t encontrado = 0;
  // The PPCodigoBSTR temporary lives until the end of this full expression, which spans the call
  // and nothing more. The answer goes to a local first, so a value written by a call that then
  // fails does not reach the caller.
  const HRESULT hr = servidor->Existe(PPCodigoBSTR(codigo), &encontrado, kUtilizaFiltro);
  if (SUCCEEDED(hr)) ponteiro = encontrado;
  return hr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The module's master settings.

int32_t CPPAcessoDados::LeMestre(CPPDadosMestre* mestre) {
  // GetIMestrePP() runs while the arguments are built, before LeDados clears the object. The
  // missing server is noticed only inside the reading, so in that case too the object comes back
  // cleared.
  return LeDados<_REG_VARMO_MESTRE>(
      mestre, DoServidor(*this, GetIMestrePP(), [&](auto* s, auto* r) { return s->Le(r); }));
}

// ---------------------------------------------------------------------------------------------
// Requesters and internal requisitions.

int32_t CPPAcessoDados::LeRequisitante(int32_t ponteiro, tagREG_REQUERENTEPS* registro) {
  return LeRegistro(*this, GetIRequerente(), registro, [&](auto* s, auto* r) { return s->Le(ponteiro, r); });
}

// Inside the lambda r is a record pointer, so the call resolves to the raw overload above and does
// not recurse. The other data-class forms built on a raw overload of the same name work in this
// way. The object is not cleared here: after a failure it still shows the requester read before.
int32_t CPPAcessoDados::LeRequisitante(int32_t ponteiro, CPPDadosRequisitante* requisitante) {
  return LeDadosSemLimpar<tagREG_REQUERENTEPS>(requisitante, [&](auto* r) { return LeRequisitante(ponteiro, r); });
}

// Finds a requester in two steps: a filtered search that yields a list, then a full reading of its
// first entry through LeRequisitante. When the search succeeds but finds nobody, the result is a
// success and the object is left cleared, so callers must look at the object to tell the two
// outcomes apart.
int32_t CPPAcessoDados::GetRequisitanteFromUsuario(int32_t primeiro, int32_t segundo,
                                                   CPPDadosRequisitante* requisitante) {
  requisitante->Limpar();
  IQVDF_Requerente* servidor = GetIRequerente();
  if (!servidor) return GetHR();
  _REG_DF_FILTRO_REQUERENTEPS filtro;
  Zera(&filtro);
  // The filter fields are 16 bits wide, so the upper half of both arguments is dropped: 65537
  // would search as 1. The first argument selects the branch and the second the user.
  filtro.usPonteiroFilial = static_cast<uint16_t>(primeiro);
  filtro.usUsuario = static_cast<uint16_t>(segundo);
  _REG_DF_LISTA_REQUERENTESPS lista{};
  const HRESULT hr = servidor->BuscaPorUsuario(filtro, &lista);
  int32_t ponteiro = 0;
  // The requester's pointer is taken from the first four bytes of the first list entry. It is
  // copied with memcpy because the record may not be aligned for a 32-bit read. The count and the
  // array are both tested, since an empty list may come with either one unset.
  if (SUCCEEDED(hr) && lista.ulQtd != 0 && lista.pregRequerentes != nullptr)
    std::memcpy(&ponteiro, lista.pregRequerentes, sizeof ponteiro);
  // Freed before the result is examined, so the failure return and the second reading below both
  // leave with nothing outstanding. The pointer needed from the list has already been copied out.
  lista.pregRequerentes = LiberaBloco(lista.pregRequerentes);
  if (FAILED(hr)) return hr;
  if (ponteiro != 0) return LeRequisitante(ponteiro, requisitante);
  return hr;
}

// On success the record may own nested arrays from the server, so the caller has to pass it to
// LiberaRequisicaoInterna. The same holds after a failure that came once the server had begun to
// fill it.
int32_t CPPAcessoDados::LeRequisicaoInterna(uint32_t chave, _REG_REQUISICAOINTERNAPS* registro) {
  return LeRegistro(*this, GetIRequisicaoInterna(), registro, [&](auto* s, auto* r) { return s->Le(chave, r); });
}

// Reads into a record of its own and releases the arrays on both paths, so the caller owes no
// release. The object is not cleared first: a failed reading leaves its previous contents in
// place.
int32_t CPPAcessoDados::LeRequisicaoInterna(uint32_t chave, CPPDadosRequisicaoInterna* requisicao) {
  _REG_REQUISICAOINTERNAPS registro;
  Zera(&registro);
  const int32_t hr = LeRequisicaoInterna(chave, &registro);
  if (SUCCEEDED(hr)) requisicao->CopiarDe(&registro);
  LiberaRequisicaoInterna(&registro);
  return hr;
}

// Frees the nested arrays from the inside out: subitems, then the additionals that hold them, then
// the attendances, then the items. Freeing an outer block first would lose the only pointers to
// the inner ones. Counts are zeroed along with the pointers, so calling it again on the same
// record finds nothing to free, and a zeroed record passes straight through.
void CPPAcessoDados::LiberaRequisicaoInterna(_REG_REQUISICAOINTERNAPS* registro) {
  if (registro->ulQtdItens != 0 && registro->pregItens != nullptr) {
    for (uint32_t i = 0; i < registro->ulQtdItens; ++i) {
      _REG_ITEMREQUISICAOINTERNAPS& item = registro->pregItens[i];
      if (item.ulQtdAdicionais != 0) {
        item.pregAdicionais = LiberaBloco(item.pregAdicionais);
        item.ulQtdAdicionais = 0;
      }
      if (item.pregAtendimentos != nullptr) {
        // The attendances own blocks of their own, so they are walked while their array still
        // exists; the array itself is released further down.
        for (uint32_t a = 0; a < item.ulQtdAtendimentos; ++a) {
          _REG_ATENDIMENTOPS& atendimento = item.pregAtendimentos[a];
          if (atendimento.pregAdicionais != nullptr) {
            // Only the subitems are released in this loop. The additionals' block has to outlive
            // it, since it stores the subitem pointers being read.
            for (uint32_t e = 0; e < atendimento.ulQtdAdicionais; ++e) {
              _REG_ATENDIMENTO_ADICIONALPS& adicional = atendimento.pregAdicionais[e];
              if (adicional.ulQtdSubitens != 0) {
                adicional.pregSubitens = LiberaBloco(adicional.pregSubitens);
                adicional.ulQtdSubitens = 0;
              }
            }
          }
          if (atendimento.ulQtdAdicionais != 0) {
            atendimento.pregAdicionais = LiberaBloco(atendimento.pregAdicionais);
            atendimento.ulQtdAdicionais = 0;
          }
          atendimento.pregComposicao = LiberaBloco(atendimento.pregComposicao);
          atendimento.ulQtdComposicao = 0;
        }
      }
      if (item.ulQtdAtendimentos != 0) {
        item.pregAtendimentos = LiberaBloco(item.pregAtendimentos);
        item.ulQtdAtendimentos = 0;
      }
      if (item.ulQtdComposicao != 0) {
        item.pregComposicao = LiberaBloco(item.pregComposicao);
        item.ulQtdComposicao = 0;
      }
    }
  }
  registro->pregItens = LiberaBloco(registro->pregItens);
  registro->ulQtdItens = 0;
}

// Cancels by reading the whole requisition, changing it in memory and writing it back. Status 0 is
// cancelled, 3 returns success without a write, and other values give kRequisicaoEmUso. With
// apenasVerificar an open requisition also returns success unwritten, so the same call can tell
// beforehand whether cancelling would be accepted.
int32_t CPPAcessoDados::CancelaRequisicaoInterna(uint32_t chave, bool apenasVerificar) {
  _REG_REQUISICAOINTERNAPS registro;
  Zera(&registro);
  int32_t hr = LeRequisicaoInterna(chave, &registro);
  if (SUCCEEDED(hr)) {
    const uint8_t status = registro.cStatusPrincipal;
    if (status != kRequisicaoAberta && status != kRequisicaoCancelada) {
      hr = kRequisicaoEmUso;
    } else if (status == kRequisicaoAberta && !apenasVerificar) {
      // The status and the items are changed only in the local record; nothing is stored until
      // Grava succeeds. A failure there is therefore returned with the server's own result, and
      // the altered copy is discarded.
      registro.cStatusPrincipal = kRequisicaoCancelada;
      if (registro.pregItens != nullptr) {
        for (uint32_t i = 0; i < registro.ulQtdItens; ++i) {
          // The item's third and fourth 32-bit values over its first and second; the byte at 572
          // marks the item.
          auto* item = reinterpret_cast<uint8_t*>(&registro.pregItens[i]);
          // Source and destination are bytes 8 to 15 and 0 to 7 of the same item. Bytes 8 to 15
          // keep their values, so afterwards both pairs are equal: 10, 4, 7, 2 becomes 7, 2, 7, 2.
          std::memmove(item, item + 8, 8);
          item[offsetof(_REG_ITEMREQUISICAOINTERNAPS, cItemCancelado)] = 1;
        }
      }
      uint32_t chaveGravada = 0;
      IQVDF_RequisicaoInterna* servidor = GetIRequisicaoInterna();
      // The server is fetched again because the reading above used one obtained inside
      // LeRequisicaoInterna. The key returned by the write goes into a local and is not passed on.
      hr = servidor ? servidor->Grava(registro, &chaveGravada) : GetHR();
    }
  }
  // Reached on all outcomes, including a refused status and a failed reading, because the arrays
  // were allocated by the reading and not by the write.
  LiberaRequisicaoInterna(&registro);
  return hr;
}

int32_t CPPAcessoDados::IncluiRequisicaoInterna(const CPPDadosRequisicaoInterna& requisicao, uint32_t* chave) {
  IQVDF_RequisicaoInterna* servidor = GetIRequisicaoInterna();
  if (!servidor) return GetHR();
  _REG_REQUISICAOINTERNAPS registro;
  Zera(&registro);
  // Set in advance so that the catch block can stay empty: if memory runs out before Inclui
  // answers, this value is what the caller receives. Otherwise it is replaced by the server's
  // result.
  int32_t hr = E_OUTOFMEMORY;
  try {
    requisicao.CopiarPara(&registro);
    hr = servidor->Inclui(registro, chave);
  } catch (const std::bad_alloc&) {
    // CopiarPara stopped part way; the record reaches what it built.
  }
  // The arrays were built here by CopiarPara and not handed out by a server, so they go back
  // through the data class's matching release and not through LiberaRequisicaoInterna. The record
  // was zeroed first, so a conversion that stopped part way leaves null where nothing was built.
  CPPDadosRequisicaoInterna::LiberaArraysDeCopiarPara(&registro);
  return hr;
}

// ---------------------------------------------------------------------------------------------
// Users, branches, charts of accounts, municipalities.

int32_t CPPAcessoDados::LeUsuario(int32_t ponteiro, REGUSU_PS* registro) {
  return LeRegistro(*this, GetIUsuario(), registro, [&](auto* s, auto* r) { return s->Le(ponteiro, r); });
}

int32_t CPPAcessoDados::LeUsuario(int32_t ponteiro, CPPDadosUsuario* usuario) {
  return LeDados<REGUSU_PS>(usuario, [&](auto* r) { return LeUsuario(ponteiro, r); });
}

int32_t CPPAcessoDados::LeFilial(int32_t ponteiro, __MIDL___MIDL_itf_Brisel_0000_0003* registro) {
  return LeRegistro(*this, GetIFilial(), registro, [&](auto* s, auto* r) { return s->Le(ponteiro, r); });
}

// The position is stored from the argument after the copy, because CopiarDe receives only the
// record and LeDados clears the object beforehand. Setting it before the reading would lose it;
// after a failure it is not set at all.
int32_t CPPAcessoDados::LeFilial(int32_t ponteiro, CPPDadosFilial* filial) {
  const int32_t hr =
      LeDados<__MIDL___MIDL_itf_Brisel_0000_0003>(filial, [&](auto* r) { return LeFilial(ponteiro, r); });
  if (SUCCEEDED(hr)) filial->SetPosicao(static_cast<uint32_t>(ponteiro));
  return hr;
}

int32_t CPPAcessoDados::ExisteFilial(const CString& codigo, __MIDL___MIDL_itf_Brisel_0000_0003* registro) {
  IQVCN_Filial* servidor = GetIFilial();
  if (!servidor) return GetHR();
  // Zeroed before the look-up so that an unknown code, which returns success, leaves a zeroed
  // record and not an old one. When the code is found, LeFilial zeroes the record again and fills
  // it.
  Zera(registro);
  int32_t ponteiro = 0;
  const HRESULT hr = servidor->Existe(PPCodigoBSTR(codigo), &ponteiro);
  if (FAILED(hr) || ponteiro == 0) return hr;
  return LeFilial(ponteiro, registro);
}

// Same two steps as the raw form, but ending in the data-class LeFilial, which also stores the
// position. A missing server and an unknown code both leave the object cleared; only the result
// tells them apart.
int32_t CPPAcessoDados::ExisteFilial(const CString& codigo, CPPDadosFilial* filial) {
  filial->Limpar();
  IQVCN_Filial* servidor = GetIFilial();
  if (!servidor) return GetHR();
  int32_t ponteiro = 0;
  const HRESULT hr = servidor->Existe(PPCodigoBSTR(codigo), &ponteiro);
  if (FAILED(hr) || ponteiro == 0) return hr;
  return LeFilial(ponteiro, filial);
}

int32_t CPPAcessoDados::LeContaContabil(int32_t ponteiro, _RegContaPS* registro) {
  return LeRegistro(*this, GetIPlanoContabil(), registro, [&](auto* s, auto* r) { return s->Le(ponteiro, r); });
}

int32_t CPPAcessoDados::LeContaContabil(int32_t ponteiro, CPPDadosPlanoDF* conta) {
  return LeDados<_RegContaPS>(conta, [&](auto* r) { return LeContaContabil(ponteiro, r); });
}

int32_t CPPAcessoDados::LeContaGerencial(int32_t ponteiro, _RegContaPS* registro) {
  return LeRegistro(*this, GetIPlanoGerencial(), registro, [&](auto* s, auto* r) { return s->Le(ponteiro, r); });
}

// Unlike LeContaContabil, which shares the record type and the object type, this one does not
// clear the object, so a failed reading leaves the earlier account visible.
int32_t CPPAcessoDados::LeContaGerencial(int32_t ponteiro, CPPDadosPlanoDF* conta) {
  return LeDadosSemLimpar<_RegContaPS>(conta, [&](auto* r) { return LeContaGerencial(ponteiro, r); });
}

// The look-up returns the pointer and the record in one call, so no second reading follows. conta
// may be null when only the pointer is wanted. On failure ponteiro keeps its old value, while an
// unknown code sets it to 0 and leaves conta cleared.
int32_t CPPAcessoDados::ExisteContaGerencial(const CString& codigo, uint32_t& ponteiro, CPPDadosPlanoDF* conta) {
  if (conta) conta->Limpar();
  IQVDF_Plano* servidor = GetIPlanoGerencial();
  if (!servidor) return GetHR();
  _RegContaPS registro;
  Zera(&registro);
  int32_t encontrado = 0;
  const HRESULT hr = servidor->Existe(PPCodigoBSTR(codigo), &encontrado, &registro);
  if (FAILED(hr)) return hr;
  ponteiro = static_cast<uint32_t>(encontrado);
  if (encontrado != 0 && conta) conta->CopiarDe(&registro);
  return hr;
}

int32_t CPPAcessoDados::LeMunicipio(int32_t ponteiro, CPPDadosMunicipio* municipio) {
  return LeDados<_REG_MUNICIPIO_PS>(
      municipio, DoServidor(*this, GetIMunicipio(), [&](auto* s, auto* r) { return s->Le(ponteiro, r); }));
}

// ---------------------------------------------------------------------------------------------
// Products, services, units, prices and grids.

namespace {

enum class TabelaDe { Produto, Servico };

// A price table of 0 takes the master settings' sale table, read at each call.
int32_t TabelaPrecoPadrao(CPPAcessoDados& acesso, TabelaDe de, uint16_t& usTabelaPreco) {
  // A table named by the caller is kept as it is. With 0, the table for the requested kind is
  // fetched: if the settings hold 7 for products, usTabelaPreco becomes 7. If the settings cannot
  // be read, the parameter stays 0 and the failure is returned, so callers must stop there and not
  // go on without a table.
  if (usTabelaPreco != 0) return S_OK;
  CPPDadosMestre mestre;
  const int32_t hr = acesso.LeMestre(&mestre);
  if (FAILED(hr)) return hr;
  usTabelaPreco = static_cast<uint16_t>(de == TabelaDe::Produto ? mestre.GetPonteiroTabelaPrecoVendaProduto()
                                                                : mestre.GetPonteiroTabelaPrecoVendaServico());
  return S_OK;
}

}  // namespace

int32_t CPPAcessoDados::LeProduto(int32_t ponteiro, _REG_PRODUTOPS* registro, uint16_t usTabelaPreco) {
  IQVDF_Produto* servidor = GetIProduto();
  if (!servidor) return GetHR();
  // Resolved before the zeroing, so a failure to read the settings leaves the caller's record
  // untouched, just as a missing server does. The parameter is by value: the table found here is
  // not visible to the caller.
  if (const int32_t hr = TabelaPrecoPadrao(*this, TabelaDe::Produto, usTabelaPreco); FAILED(hr)) return hr;
  Zera(registro);
  return servidor->LeProduto(ponteiro, usTabelaPreco, registro);
}

int32_t CPPAcessoDados::LeProduto(int32_t ponteiro, CPPDadosProduto* produto, uint16_t usTabelaPreco) {
  return LeDados<_REG_PRODUTOPS>(produto, [&](auto* r) { return LeProduto(ponteiro, r, usTabelaPreco); });
}

// The server returns the pointer and the record together, so a hit costs one product call. The
// record is copied only when the pointer is not 0; otherwise the object stays cleared and the
// result is still a success.
int32_t CPPAcessoDados::ExisteProduto(const CString& codigo, CPPDadosProduto* produto, uint16_t usTabelaPreco) {
  produto->Limpar();
  IQVDF_Produto* servidor = GetIProduto();
  if (!servidor) return GetHR();
  if (const int32_t hr = TabelaPrecoPadrao(*this, TabelaDe::Produto, usTabelaPreco); FAILED(hr)) return hr;
  _REG_PRODUTOPS registro;
  Zera(&registro);
  int32_t ponteiro = 0;
  const HRESULT hr =
      servidor->ExisteProduto(PPCodigoBSTR(codigo), kLeituraCompleta, usTabelaPreco, &ponteiro, &registro);
  if (FAILED(hr) || ponteiro == 0) return hr;
  produto->CopiarDe(&registro);
  return hr;
}

// Runs the full look-up and keeps only the pointer. On failure the caller's variable is not
// written; for an unknown code it receives the pointer of a cleared object.
int32_t CPPAcessoDados::ExisteProduto(const CString& codigo, int32_t& ponteiro, uint16_t usTabelaPreco) {
  CPPDadosProduto produto;
  const int32_t hr = ExisteProduto(codigo, &produto, usTabelaPreco);
  if (SUCCEEDED(hr)) ponteiro = static_cast<int32_t>(produto.GetPonteiroProduto());
  return hr;
}

int32_t CPPAcessoDados::LeServico(int32_t ponteiro, CPPDadosServico* servico, uint16_t usTabelaPreco) {
  const int32_t hr = LeDados<_REG_SERVICOSPS>(servico, DoServidor(*this, GetIProduto(), [&](auto* s, auto* r) {
    // Here usTabelaPreco is the method's own parameter, captured by reference, so the table found
    // is the one used on the next line. The settings are read only once the server is known to
    // exist, because LeRegistro has tested it before calling this lambda.
    if (const int32_t hr = TabelaPrecoPadrao(*this, TabelaDe::Servico, usTabelaPreco); FAILED(hr)) return hr;
    return s->LeServico(ponteiro, usTabelaPreco, r);
  }));
  // The pointer asked for is kept as the object's position, which the record copy does not
  // receive. ExisteServico does the same with the pointer it finds, so both routes give an object
  // that can be read again later.
  if (SUCCEEDED(hr)) servico->SetPosicao(static_cast<uint32_t>(ponteiro));
  return hr;
}

int32_t CPPAcessoDados::ExisteServico(const CString& codigo, CPPDadosServico* servico, uint16_t usTabelaPreco) {
  servico->Limpar();
  IQVDF_Produto* servidor = GetIProduto();
  if (!servidor) return GetHR();
  if (const int32_t hr = TabelaPrecoPadrao(*this, TabelaDe::Servico, usTabelaPreco); FAILED(hr)) return hr;
  _REG_SERVICOSPS registro;
  Zera(&registro);
  int32_t ponteiro = 0;
  const HRESULT hr =
      servidor->ExisteServico(PPCodigoBSTR(codigo), kLeituraCompleta, usTabelaPreco, &ponteiro, &registro);
  if (FAILED(hr) || ponteiro == 0) return hr;
  servico->CopiarDe(&registro);
  servico->SetPosicao(static_cast<uint32_t>(ponteiro));
  return hr;
}

int32_t CPPAcessoDados::LeDescricaoProduto(int32_t ponteiro, CString& descricao) {
  descricao = "";
  // Pointer 0 stands for no product and is a success, decided before the server is asked for.
  // Callers can therefore pass an unset pointer without meeting a missing-server result.
  if (ponteiro == 0) return S_OK;
  IQVDF_Produto* servidor = GetIProduto();
  if (!servidor) return GetHR();
  BSTR texto = nullptr;
  const HRESULT hr = servidor->LeDescricaoProduto(ponteiro, &texto);
  if (SUCCEEDED(hr) && texto != nullptr) {
    // The length comes from SysStringLen and not from a terminator, so the whole BSTR is converted
    // even if it holds a null character. The CString is then built from the converted byte count,
    // which can differ from the number of wide characters.
    const std::string ansi = AnsiFromWide(std::u16string_view(texto, SysStringLen(texto)));
    descricao = CString(ansi.c_str(), static_cast<int>(ansi.size()));
  }
  // The caller of a COM method owns the returned BSTR, so it is released whether or not the call
  // succeeded. SysFreeString accepts null, which covers a call that returned no text.
  SysFreeString(texto);
  return hr;
}

int32_t CPPAcessoDados::LeUnidadeMedida(int32_t ponteiro, _REG_UNIDADES_MEDIDAPS* registro) {
  return LeRegistro(*this, GetIProduto(), registro,
                    [&](auto* s, auto* r) { return s->LeUnidadeMedida(ponteiro, r); });
}

int32_t CPPAcessoDados::LeUnidadeMedida(int32_t ponteiro, CPPDadosUnMedida* unidade) {
  return LeDadosSemLimpar<_REG_UNIDADES_MEDIDAPS>(unidade, [&](auto* r) { return LeUnidadeMedida(ponteiro, r); });
}

int32_t CPPAcessoDados::LeUnidadeServico(int32_t ponteiro, CPPDadosUnServico* unidade) {
  return LeDadosSemLimpar<_REG_UNIDADES_MEDIDA_SERVICOSPS>(
      unidade, DoServidor(*this, GetIProduto(), [&](auto* s, auto* r) { return s->LeUnidadeServico(ponteiro, r); }));
}

// The server answers with a list even when a single price is wanted; its first entry is copied and
// the rest ignored. An empty list is a success with the object left cleared. The list's block is
// freed after the copy and also after a failure.
int32_t CPPAcessoDados::LeItemTabelaPreco(_REG_FILTRO_LEITURA_TAB_PRECOSPS filtro, CPPDadosItemTabelaPreco* item) {
  item->Limpar();
  IQVDF_Produto* servidor = GetIProduto();
  if (!servidor) return GetHR();
  _REG_LISTA_ITENS_TAB_PRECOSPS lista{};
  const HRESULT hr = servidor->LeItemTabelaPreco(filtro, &lista);
  if (SUCCEEDED(hr) && lista.ulQtd != 0 && lista.pregItens != nullptr) item->CopiarDe(&lista.pregItens[0]);
  lista.pregItens = LiberaBloco(lista.pregItens);
  return hr;
}

int32_t CPPAcessoDados::LeReferenciaGrade(_REG_POSICAO_PRODUTOPS posicao, CPPDadosReferenciaGrade* referencia) {
  referencia->Limpar();
  IQVDF_Produto* servidor = GetIProduto();
  if (!servidor) return GetHR();
  _REG_REFERENCIA_GRADEPS filtro;
  Zera(&filtro);
  // Only the product position is filled in; the other fields stay zeroed. The reference record
  // serves here as the filter, and the first match is the one copied.
  filtro.regPosicaoProduto = posicao;
  _REG_LISTA_REFERENCIAS_GRADEPS lista{};
  const HRESULT hr = servidor->LeReferenciaGrade(filtro, &lista);
  if (SUCCEEDED(hr) && lista.ulQtd != 0 && lista.pregReferencias != nullptr)
    referencia->CopiarDe(&lista.pregReferencias[0]);
  lista.pregReferencias = LiberaBloco(lista.pregReferencias);
  return hr;
}

int32_t CPPAcessoDados::LeItemGrade(uint16_t grade, uint16_t item, CPPDadosGradeProduto* itemGrade) {
  itemGrade->Limpar();
  // A zero grid or a zero item is an ordinary case and not an error: the object stays cleared and
  // the result is a success. LeProdutoServico relies on this when it asks for all three grids of a
  // product that uses fewer.
  if (grade == 0 || item == 0) return S_OK;
  return LeDadosSemLimpar<_REG_ITENS_GRADE_PRODUTOPS>(
      itemGrade,
      DoServidor(*this, GetIGradeProduto(), [&](auto* s, auto* r) { return s->LeItemGrade(grade, item, r); }));
}

int32_t CPPAcessoDados::ExisteItemGrade(uint16_t grade, const CString& codigo, CPPDadosGradeProduto* itemGrade) {
  itemGrade->Limpar();
  IQVDF_GradesProduto* servidor = GetIGradeProduto();
  if (!servidor) return GetHR();
  _REG_ITENS_GRADE_PRODUTOPS registro;
  Zera(&registro);
  int32_t ponteiro = 0;
  const HRESULT hr = servidor->ExisteItemGrade(grade, PPCodigoBSTR(codigo), &ponteiro, &registro);
  if (FAILED(hr) || ponteiro == 0) return hr;
  itemGrade->CopiarDe(&registro);
  return hr;
}

// The item's own position is returned, not the grid's. As in the matching ExisteProduto form, a
// failure leaves the caller's variable unwritten.
int32_t CPPAcessoDados::ExisteItemGrade(uint16_t grade, const CString& codigo, int32_t& ponteiro) {
  CPPDadosGradeProduto itemGrade;
  const int32_t hr = ExisteItemGrade(grade, codigo, &itemGrade);
  if (SUCCEEDED(hr)) ponteiro = itemGrade.GetPosicao();
  return hr;
}

// Gathers what a screen or calculation needs about one product or service into a single object.
// The parts are read into locals and info is filled only at the end, so a failure in one of the
// steps leaves it cleared and never half filled.
int32_t CPPAcessoDados::LeProdutoServico(_REG_POSICAO_PRODUTOPS posicao, CPPDadosInfoProdServ* info, char tipo,
                                         uint16_t usTabelaPreco) {
  info->Limpar();
  if (!GetIProduto()) return GetHR();
  const auto ponteiro = static_cast<int32_t>(posicao.lPonteiroProduto);

  // Only 'P' means product; other letters are handled as a service. The grid items in the position
  // play no part in a service's price, and LeServico works out the default table by itself.
  if (tipo != 'P') {
    CPPDadosServico servico;
    int32_t hr = LeServico(ponteiro, &servico, usTabelaPreco);
    if (FAILED(hr)) return hr;
    CPPDadosUnServico unidade;
    hr = LeUnidadeServico(servico.GetPonteiroUnidadeMedida(), &unidade);
    if (FAILED(hr)) return hr;
    PreencheInfoServico(info, posicao, servico, unidade);
    return hr;
  }

  // LeProduto would find the default table too, but only in its own copy of the parameter. It is
  // resolved here because the grid price further down needs the same table number.
  int32_t hr = TabelaPrecoPadrao(*this, TabelaDe::Produto, usTabelaPreco);
  if (FAILED(hr)) return hr;
  CPPDadosProduto produto;
  hr = LeProduto(ponteiro, &produto, usTabelaPreco);
  if (FAILED(hr)) return hr;
  CPPDadosUnMedida unidade;
  hr = LeUnidadeMedida(produto.GetPonteiroUnidadeMedidaEstoque(), &unidade);
  if (FAILED(hr)) return hr;
  CPPDadosGradeProduto itens[3];
  const uint16_t grades[3] = {produto.GetPonteiroGrade1(), produto.GetPonteiroGrade2(), produto.GetPonteiroGrade3()};
  const uint16_t itensPosicao[3] = {posicao.iPonteiroItemGrade1, posicao.iPonteiroItemGrade2,
                                    posicao.iPonteiroItemGrade3};
  // Grid and item go in pairs, and a pair with a zero in it is skipped with success. With grids 4,
  // 0, 0 and items 2, 0, 0 only item 2 of grid 4 is read from the server, and the other two
  // objects stay cleared.
  for (int g = 0; g < 3; ++g) {
    hr = LeItemGrade(grades[g], itensPosicao[g], &itens[g]);
    if (FAILED(hr)) return hr;
  }
  // A grid position has a price of its own in the price table.
  if (grades[0] != 0 && posicao.iPonteiroItemGrade1 != 0) {
    // The fields are given in declaration order: product, table, then the three grid items. The
    // first grid alone decides whether this price is read; a second or third item refines the
    // position but does not trigger the reading.
    _REG_FILTRO_LEITURA_TAB_PRECOSPS filtro{posicao.lPonteiroProduto, usTabelaPreco, posicao.iPonteiroItemGrade1,
                                            posicao.iPonteiroItemGrade2, posicao.iPonteiroItemGrade3, 0};
    CPPDadosItemTabelaPreco itemPreco;
    hr = LeItemTabelaPreco(filtro, &itemPreco);
    if (FAILED(hr)) return hr;
    // The price is replaced in the local product before info is filled, because
    // PreencheInfoProduto uses it twice: as the price of info and inside the product copy that
    // info carries. Changing only info's price would leave the two in disagreement.
    produto.SetPrecoVendaV8(itemPreco.GetPrecoVendaV8());
  }
  PreencheInfoProduto(info, posicao, produto, unidade, itens[0], itens[1], itens[2]);
  return hr;
}

// Only copies values; it reads nothing from a server. The caller must have put the final price
// into produto already, and the unit must be the one that belongs to the product's stock unit.
void CPPAcessoDados::PreencheInfoProduto(CPPDadosInfoProdServ* info, const _REG_POSICAO_PRODUTOPS& posicao,
                                         const CPPDadosProduto& produto, const CPPDadosUnMedida& unidade,
                                         const CPPDadosGradeProduto& item1, const CPPDadosGradeProduto& item2,
                                         const CPPDadosGradeProduto& item3) {
  info->SetPosicaoProdutoServico(posicao);
  info->SetPrecoVendaV8(produto.GetPrecoVendaV8());
  info->SetClassificacao(produto.GetClassificacao());
  info->SetCodigo(produto.GetCodigo());
  info->SetReferencia(produto.GetReferencia());
  info->SetNomeProdServ(produto.GetNome());
  info->SetPonteiroUnidadeMedidaEstoque(produto.GetPonteiroUnidadeMedidaEstoque());
  info->SetQuantidadeCasasDecimais(static_cast<char>(produto.GetQuantidadeCasasDecimais()));
  info->SetCasasDecimaisEstoque(static_cast<char>(produto.GetQuantidadeCasasDecimaisEstoque()));
  info->SetUnidadeMedida(unidade.GetCodigo());
  // Twice the decimal places of the unit, not of the product: a unit with 3 places gives 6. The
  // product's own places go to the two setters above.
  info->SetCasasDecimais(2 * unidade.GetCasasDecimais());
  info->SetPrazoValidade(produto.GetPrazoValidade());
  info->SetTipoProdServ('P');
  info->SetTerceiro(produto.GetProdutoDeTerceiros() != 0);
  info->SetInativo(produto.GetInativo() != 0);
  info->SetDadosProduto(produto);
  info->SetItemGrade1(item1);
  info->SetItemGrade2(item2);
  info->SetItemGrade3(item3);
}

// Sets fewer fields than the product form: reference, shelf life, stock unit pointer, product data
// and grid items are not touched. info must therefore arrive cleared, or details of a product read
// earlier would remain beside the service.
void CPPAcessoDados::PreencheInfoServico(CPPDadosInfoProdServ* info, const _REG_POSICAO_PRODUTOPS& posicao,
                                         const CPPDadosServico& servico, const CPPDadosUnServico& unidade) {
  info->SetPosicaoProdutoServico(posicao);
  info->SetPrecoVendaV8(servico.GetPrecoVendaV8());
  info->SetClassificacao(servico.GetClassificacao());
  info->SetCodigo(servico.GetCodigo());
  info->SetNomeProdServ(servico.GetNome());
  info->SetUnidadeMedida(unidade.GetCodigo());
  info->SetQuantidadeCasasDecimais(static_cast<char>(servico.GetQuantidadeCasasDecimais()));
  // A service has one number of decimal places, used both for quantity and for stock, whereas a
  // product supplies two separate ones.
  info->SetCasasDecimaisEstoque(static_cast<char>(servico.GetQuantidadeCasasDecimais()));
  info->SetCasasDecimais(2 * unidade.GetCasasDecimais());
  info->SetTipoProdServ('S');
  info->SetTerceiro(servico.GetServicoDeTerceiros() != 0);
  info->SetInativo(servico.GetInativo() != 0);
}

// ---------------------------------------------------------------------------------------------
// Messages, categories, invoices, sales orders.

int32_t CPPAcessoDados::LeMensagem(int32_t ponteiro, _REG_MENSAGEMPS* registro) {
  return LeRegistro(*this, GetIMensagem(), registro, [&](auto* s, auto* r) { return s->Le(ponteiro, r); });
}

int32_t CPPAcessoDados::LeInfSuplementar(int32_t ponteiro, _REG_CATEGORIAS_PS* registro) {
  IQVDF_CTG* servidor = GetIInformacaoSuplementar();
  if (!servidor) return GetHR();
  Zera(registro);
  // The server takes an array of pointers and allocates the answer, so a single reading is passed
  // as an array of one. The count it returns is tested together with the block before the first
  // entry is used.
  int32_t ponteiros[1] = {ponteiro};
  int32_t quantidade = 0;
  _REG_CATEGORIAS_PS* categorias = nullptr;
  const HRESULT hr = servidor->LeRegistros(1, ponteiros, &quantidade, &categorias);
  // An answer may hold no category: then the zeroed record goes back with the call's result.
  if (SUCCEEDED(hr) && quantidade > 0 && categorias != nullptr) *registro = categorias[0];
  // Only the block is freed. The entry was copied by value into the caller's record beforehand, so
  // that copy does not depend on the block.
  categorias = LiberaBloco(categorias);
  return hr;
}

int32_t CPPAcessoDados::LeNotaFiscalFT(uint32_t chave, CPPDadosNotaFiscalFT* nota) {
  return LeDados<tagREG_NOTA_LIGHTPS>(
      nota, DoServidor(*this, GetINotaFiscalFT(),
                       [&](auto* s, auto* r) { return s->LeLight(chave, r, kOpcaoNotaFiscalLight); }));
}

int32_t CPPAcessoDados::LeNotaFiscalRE(uint32_t chave, CPPDadosNotaFiscalRE* nota) {
  return LeDados<tagREG_ENTRADA_LIGHTPS>(
      nota, DoServidor(*this, GetINotaFiscalRE(), [&](auto* s, auto* r) { return s->LeLight(chave, r); }));
}

int32_t CPPAcessoDados::LePedidoFT(uint32_t chave, CPPDadosPedidoFT* pedido) {
  // Cleared before the server is asked for, so a missing server, a failed call and a success
  // without a record all leave an empty object. Unlike most readings here, the server allocates
  // the record itself and not only its arrays.
  pedido->Limpar();
  IQVFT_Pedido* servidor = GetIPedido();
  if (!servidor) return GetHR();
  tagREG_PEDIDOPS* registro = nullptr;
  const HRESULT hr = servidor->LePedido(chave, kLeituraPedidoCompleta, &registro);
  // A success may come without a record: the object stays cleared.
  if (SUCCEEDED(hr) && registro != nullptr) pedido->CopiarDe(registro);
  // The record has to exist while LiberaRegistroPedidoFT works on it, so its own block is freed
  // last. Both steps also run after a failed call, and after the copy into pedido on success.
  LiberaRegistroPedidoFT(registro);
  registro = LiberaBloco(registro);
  return hr;
}

// ---------------------------------------------------------------------------------------------
// Resource types.

int32_t CPPAcessoDados::LeTipoRecurso(uint32_t ponteiro, CPPDadosTipoRecurso* tipoRecurso, uint16_t usTipoLeitura) {
  tipoRecurso->Limpar();
  IQVPP_TipoRecurso* servidor = GetITipoRecurso();
  if (!servidor) return GetHR();
  _REG_PP_TIPO_RECURSOPS registro;
  Zera(&registro);
  // The server reads by a list of pointers; the parameter's address serves as a list of one and a
  // single record receives the answer. Raising the count would need as many records behind
  // &registro.
  const HRESULT hr = servidor->LePonteiros(1, &ponteiro, &registro, usTipoLeitura);
  if (SUCCEEDED(hr)) tipoRecurso->CopiarDe(&registro);
  // Also after a failure: a server that fails part way may have handed out some of the arrays.
  LiberaRegistroTipoRecurso(&registro, 0);
  return hr;
}

// The object is optional: with null only the pointer is looked up. It is written as soon as the
// look-up succeeds, so if the reading that follows fails, the caller has a valid pointer, a
// cleared object and a failure result.
int32_t CPPAcessoDados::ExisteTipoRecurso(const CString& codigo, uint32_t& ponteiro, CPPDadosTipoRecurso* tipoRecurso,
                                          uint16_t usTipoLeitura) {
  ponteiro = 0;
  if (tipoRecurso) tipoRecurso->Limpar();
  IQVPP_TipoRecurso* servidor = GetITipoRecurso();
  if (!servidor) return GetHR();
  uint32_t encontrado = 0;
  const HRESULT hr = servidor->Existe(PPCodigoBSTR(codigo), &encontrado, 0);
  if (FAILED(hr)) return hr;
  ponteiro = encontrado;
  if (encontrado == 0 || !tipoRecurso) return hr;
  return LeTipoRecurso(encontrado, tipoRecurso, usTipoLeitura);
}

// ---------------------------------------------------------------------------------------------
// Order types, processes, resources and production operations.

int32_t CPPAcessoDados::LeTipoOP(int32_t ponteiro, CPPDadosTipoOP* tipoOP, uint8_t cTipoLeitura) {
  // LeLiberandoArrays does not clear the object, so each caller does it first. Without this a
  // failed reading would leave the data of the order type read before.
  tipoOP->Limpa();
  return LeLiberandoArrays(*this, GetITipoOP(), tipoOP,
                           [&](auto* s, auto* r) { return s->Le(ponteiro, r, cTipoLeitura); });
}

int32_t CPPAcessoDados::LeFluxo(int32_t ponteiro, CPPDadosFluxo* fluxo) {
  fluxo->Limpar();
  return LeLiberandoArrays(*this, GetIFluxoProcesso(), fluxo, [&](auto* s, auto* r) { return s->Le(ponteiro, r); });
}

// Asks for the pointer with the filter honoured, then reads the process flow in full. It does not
// go through ExistePorCodigo because this server's look-up method has a different name. An unknown
// code is a success with a cleared object.
int32_t CPPAcessoDados::ExisteFluxo(const CString& codigo, CPPDadosFluxo* fluxo) {
  fluxo->Limpar();
  IQVPP_FluxoProcesso* servidor = GetIFluxoProcesso();
  if (!servidor) return GetHR();
  int32_t ponteiro = 0;
  const HRESULT hr = servidor->ExisteFluxo(PPCodigoBSTR(codigo), &ponteiro, kUtilizaFiltro);
  if (FAILED(hr) || ponteiro == 0) return hr;
  return LeFluxo(ponteiro, fluxo);
}

int32_t CPPAcessoDados::LeProcesso(int32_t ponteiro, CPPDadosProcesso* processo, uint8_t cTipoLeitura) {
  processo->Limpar();
  return LeLiberandoArrays(*this, GetIProcesso(), processo,
                           [&](auto* s, auto* r) { return s->Le(ponteiro, r, cTipoLeitura); });
}

int32_t CPPAcessoDados::ExisteProcesso(const CString& codigo, int32_t& ponteiro) {
  return ExistePorCodigo(*this, GetIProcesso(), codigo, ponteiro);
}

// Uses the pointer form for the look-up and then reads with type 0. Callers that need another type
// of reading must take the pointer and call LeProcesso themselves.
int32_t CPPAcessoDados::ExisteProcesso(const CString& codigo, CPPDadosProcesso* processo) {
  processo->Limpar();
  int32_t ponteiro = 0;
  const int32_t hr = ExisteProcesso(codigo, ponteiro);
  if (FAILED(hr) || ponteiro == 0) return hr;
  return LeProcesso(ponteiro, processo, 0);
}

int32_t CPPAcessoDados::LeRecurso(int32_t ponteiro, CPPDadosRecurso* recurso, uint8_t cTipoLeitura) {
  return LeDados<_REG_PP_RECURSOPS>(
      recurso, DoServidor(*this, GetIRecurso(), [&](auto* s, auto* r) { return s->Le(ponteiro, r, cTipoLeitura); }));
}

int32_t CPPAcessoDados::ExisteRecurso(const CString& codigo, int32_t& ponteiro) {
  return ExistePorCodigo(*this, GetIRecurso(), codigo, ponteiro);
}

// The history comes back as a record with arrays, so it follows the reading that frees them. The
// object is cleared first and gets its own copy, which stays usable after the release.
int32_t CPPAcessoDados::LeRecursoHistoricoContador(uint32_t ponteiroRecurso,
                                                   CPPDadosListaRecursoHistoricoContador* historico) {
  historico->Limpar();
  return LeLiberandoArrays(*this, GetIRecurso(), historico, [&](auto* s, auto* r) {
    return s->BuscaHistoricoAlteracaoManualContador(ponteiroRecurso, r);
  });
}

// Does not clear the object, so a failure leaves the operation read before. ExisteOperacaoProducao
// clears it ahead of this call, and through that route a failure gives an empty object.
int32_t CPPAcessoDados::LeOperacaoProducao(int32_t ponteiro, CPPDadosOperacaoProducao* operacao) {
  return LeDadosSemLimpar<_REG_VARMO_OPERACAO_PRODUCAOPS>(
      operacao, DoServidor(*this, GetIOperacaoProducao(), [&](auto* s, auto* r) { return s->Le(ponteiro, r); }));
}

int32_t CPPAcessoDados::ExisteOperacaoProducao(const CString& codigo, int32_t& ponteiro) {
  return ExistePorCodigo(*this, GetIOperacaoProducao(), codigo, ponteiro);
}

int32_t CPPAcessoDados::ExisteOperacaoProducao(const CString& codigo, CPPDadosOperacaoProducao* operacao) {
  operacao->Limpar();
  int32_t ponteiro = 0;
  const int32_t hr = ExisteOperacaoProducao(codigo, ponteiro);
  if (FAILED(hr) || ponteiro == 0) return hr;
  return LeOperacaoProducao(ponteiro, operacao);
}

// ---------------------------------------------------------------------------------------------
// Sections, collections, scrap reasons, calendars and maintenance plans.

int32_t CPPAcessoDados::LeCalendario(int32_t ponteiro, CPPDadosCalendario* calendario) {
  return LeDados<_REG_PP_CALENDARIOPS>(
      calendario, DoServidor(*this, GetICalendario(), [&](auto* s, auto* r) { return s->Le(ponteiro, r); }));
}

int32_t CPPAcessoDados::LeSecao(int32_t ponteiro, CPPDadosSecao* secao) {
  return LeDados<_REG_PP_SECAOPS>(
      secao, DoServidor(*this, GetISecao(), [&](auto* s, auto* r) { return s->Le(ponteiro, r); }));
}

// Returns both the pointer and the object, and here the object is required. Both are reset before
// the server is asked for, so an early return leaves no stale data. If the second reading fails,
// the pointer found is still returned.
int32_t CPPAcessoDados::ExisteSecao(const CString& codigo, uint32_t& ponteiro, CPPDadosSecao* secao) {
  ponteiro = 0;
  secao->Limpar();
  IQVPP_Secao* servidor = GetISecao();
  if (!servidor) return GetHR();
  uint32_t encontrado = 0;
  // The exact code, whatever filter a caller set on the class.
  const HRESULT hr = servidor->Existe(PPCodigoBSTR(codigo), &encontrado, 0);
  if (FAILED(hr)) return hr;
  ponteiro = encontrado;
  if (encontrado == 0) return hr;
  return LeSecao(static_cast<int32_t>(encontrado), secao);
}

int32_t CPPAcessoDados::LeColecao(int32_t posicao, CPPDadosColecao* colecao) {
  return LeDadosSemLimpar<_REG_PP_COLECAOPS>(
      colecao, DoServidor(*this, GetIColecao(), [&](auto* s, auto* r) { return s->Le(posicao, r); }));
}

// Clears the object itself because LeColecao does not. The position from the look-up stays in a
// local, so the caller learns of an unknown code only through the cleared object.
int32_t CPPAcessoDados::ExisteColecao(const CString& codigo, CPPDadosColecao* colecao) {
  colecao->Limpar();
  int32_t posicao = 0;
  const int32_t hr = ExistePorCodigo(*this, GetIColecao(), codigo, posicao);
  if (FAILED(hr) || posicao == 0) return hr;
  return LeColecao(posicao, colecao);
}

int32_t CPPAcessoDados::LeMotivoRefugo(int32_t posicao, CPPDadosMotivoRefugo* motivo) {
  return LeDados<_REG_PP_MOTIVO_REFUGOPS>(
      motivo, DoServidor(*this, GetIMotivoRefugo(), [&](auto* s, auto* r) { return s->Le(posicao, r); }));
}

int32_t CPPAcessoDados::LePlanoManutencao(int32_t ponteiro, CPPDadosPlanoManutencao* plano, uint8_t cTipoLeitura) {
  plano->Limpar();
  return LeLiberandoArrays(*this, GetIPlanoManutencao(), plano,
                           [&](auto* s, auto* r) { return s->Le(ponteiro, r, cTipoLeitura); });
}

// ---------------------------------------------------------------------------------------------
// Production orders, their reports and requirements.

int32_t CPPAcessoDados::LeOP(uint32_t chave, CPPDadosOP* op, uint16_t usTipoLeitura) {
  op->Limpar();
  // chave is passed by address as a list of one; the lambda captures it by reference, which holds
  // because it runs before this method returns. The release function is given explicitly since it
  // takes a second argument, and it also runs when the reading fails.
  return LeLiberandoArrays(
      *this, GetIOP(), op, [&](auto* s, auto* r) { return s->LePonteiros(1, &chave, r, usTipoLeitura); },
      [](_REG_VARMO_OPPS* registro) { LiberaRegistroOP(registro, 0); });
}

int32_t CPPAcessoDados::LeApontamento(uint32_t chave, CPPDadosOPProcessoApontamento* apontamento,
                                      uint16_t usTipoLeitura) {
  // Follows the same course as LeOP and uses the same server, but the report is read by key and
  // not through a list. The arrays in its record belong to this call and are released once the
  // object has its copy.
  apontamento->Limpar();
  return LeLiberandoArrays(
      *this, GetIOP(), apontamento, [&](auto* s, auto* r) { return s->LeApontamento(chave, r, usTipoLeitura); },
      [](_REG_VARMO_OP_APONTAMENTO* registro) { LiberaRegistroApontamento(registro, 0); });
}

int32_t CPPAcessoDados::LeNecessidade(uint32_t ponteiro, CPPDadosNecessidade* necessidade) {
  return LeDados<_REG_VARMO_OP_NECESSIDADE>(
      necessidade, DoServidor(*this, GetIOP(), [&](auto* s, auto* r) { return s->LeNecessidade(ponteiro, r); }));
}

// ---------------------------------------------------------------------------------------------
// Inventory.

int32_t CPPAcessoDados::LeMestreES(_REG_ES_MESTREPS* registro) {
  return LeRegistro(*this, GetIMestreES(), registro, [&](auto* s, auto* r) { return s->LeMestre(r, 0); });
}

int32_t CPPAcessoDados::LeLocalES(int32_t ponteiro, CPPDadosLocalES* local) {
  return LeDadosSemLimpar<_REG_ES_LOCAISPS>(
      local, DoServidor(*this, GetIArmazenagem(), [&](auto* s, auto* r) { return s->LeLocal(ponteiro, r, 0); }));
}

// ponteiro is written only on success, so a missing server or a failed call leaves the caller's
// value, unlike ExisteProcesso and its kind, which zero it first. The server insists on filling a
// record as well; it is local and dropped.
int32_t CPPAcessoDados::ExisteLocalES(const CString& codigo, int32_t& ponteiro) {
  IQVES_Armazenagem* servidor = GetIArmazenagem();
  if (!servidor) return GetHR();
  _REG_ES_LOCAISPS registro;
  Zera(&registro);
  int32_t encontrado = 0;
  const HRESULT hr = servidor->ExisteLocal(PPCodigoBSTR(codigo), kLeituraCompleta, &encontrado, &registro);
  if (SUCCEEDED(hr)) ponteiro = encontrado;
  return hr;
}

// Looks the code up within one branch and takes the record from the same call, so LeLocalES is not
// needed. The object stays cleared when the branch has no such location, and the result is then a
// success.
int32_t CPPAcessoDados::ExisteLocalES(const CString& codigo, uint16_t filial, CPPDadosLocalES* local) {
  local->Limpar();
  IQVES_Armazenagem* servidor = GetIArmazenagem();
  if (!servidor) return GetHR();
  _REG_ES_LOCAISPS registro;
  Zera(&registro);
  int32_t ponteiro = 0;
  const HRESULT hr =
      servidor->ExisteLocalFilial(PPCodigoBSTR(codigo), kLeituraCompleta, filial, &ponteiro, &registro);
  if (FAILED(hr) || ponteiro == 0) return hr;
  local->CopiarDe(&registro);
  return hr;
}

int32_t CPPAcessoDados::LeLoteES(int32_t ponteiro, _REG_ES_LOTEPS* registro) {
  return LeRegistro(*this, GetIMovimento(), registro, [&](auto* s, auto* r) { return s->LeLote(ponteiro, r); });
}

// Clears before reading, while the raw form above leaves the caller's record alone when the server
// is missing. Both take lots from the movement server, which also serves volumes and balances.
int32_t CPPAcessoDados::LeLoteES(int32_t ponteiro, CPPDadosLoteES* lote) {
  return LeDados<_REG_ES_LOTEPS>(lote, [&](auto* r) { return LeLoteES(ponteiro, r); });
}

int32_t CPPAcessoDados::LeVolumeES(int32_t ponteiro, _REG_ES_VOLUMEPS* registro) {
  return LeRegistro(*this, GetIMovimento(), registro, [&](auto* s, auto* r) { return s->LeVolume(ponteiro, r); });
}

int32_t CPPAcessoDados::LeMovimentoES(uint32_t chave, CPPDadosOPMovimento* movimento) {
  movimento->Limpar();
  IQVES_Movimento* servidor = GetIMovimento();
  if (!servidor) return GetHR();
  _REG_ES_MOVIMENTOPS registro;
  Zera(&registro);
  const HRESULT hr = servidor->LeMovimento(chave, &registro);
  if (SUCCEEDED(hr)) movimento->CopiarDe(&registro);
  // Runs after the copy and also after a failed call, since the server may have allocated part of
  // the arrays by then. The zeroed record keeps the fields it never reached at null.
  LiberaRegistroMovimentoES(&registro, 0);
  return hr;
}

// The filter arrives by value and is turned into a zeroed record, so fields that CopiarPara does
// not set reach the server as 0. The list it returns is copied into saldos and then released;
// saldos must hold its own copy of the rows.
int32_t CPPAcessoDados::LeSaldosProdutosES(CPPDadosFiltroSaldoProdutoES filtro,
                                           CPPDadosListaSaldosProdutosES* saldos) {
  saldos->Limpar();
  IQVES_Movimento* servidor = GetIMovimento();
  if (!servidor) return GetHR();
  _REG_ES_FILTRO_SALDOS_PRODUTOPS registroFiltro;
  Zera(&registroFiltro);
  filtro.CopiarPara(&registroFiltro);
  _REG_ES_LISTA_SALDOS_PRODUTOSPS lista{};
  const HRESULT hr = servidor->LeSaldosProdutos(registroFiltro, &lista);
  if (SUCCEEDED(hr)) saldos->CopiarDe(&lista);
  // The release is the data class's own, as it knows which arrays the list holds. It runs on
  // failure too; an untouched list still has the nulls from its initialisation.
  CPPDadosListaSaldosProdutosES::LiberaArraysDoServidor(&lista);
  return hr;
}

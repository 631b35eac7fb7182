/*
 * Answers whether a process, flow, collection, resource, operation, scrap reason or product is
 * referred to by the orders, requirements and reports kept in month files. A check clears its
 * flag, refuses to run before Inicializa, and then gives PercorreMeses nested visitors that go
 * from the month to its records and on to the sequences these point at. The first match travels up
 * through the loops as kAchou and becomes the flag with S_OK; a failure takes the same way and
 * comes out unchanged. The checks share just the initialized mark and the company name, and each
 * walk opens its own set of files. The product check alone goes on after a match, because a later
 * record may still raise the grade level.
 */
#include "server/op/CPPServidorOPUso.h"

#include <cstddef>

#include "foundation/CQVArqEx.h"
#include "foundation/QVData.h"
#include "server/CPPArqEx.h"
#include "server/CPPArquivosSubclasses.h"
#include "server/CPPNomesArquivos.h"
#include "server/CPPServidorMestrePP.h"
#include "server/PPTextosStatus.h"
#include "server/op/PPConsultaMovimentacaoOP.h"
#include "server/op/PPRegistrosOP.h"
#include "server/op/PPSequenciaOP.h"

namespace {
namespace Uso {

// ---------------------------------------------------------------------------------------------------
// The walk: months, files, runs

using Arquivos = CPPArquivosOP;

// A visitor's answer: S_OK goes on; kAchou ends every loop up to the check, which sets its flag; a
// failure ends them with itself.
constexpr HRESULT kAchou = S_FALSE;

// Turns a comparison into a visitor's answer. S_FALSE is a success code, so FAILED() does not see
// a hit: the loops here must compare with S_OK, not test for failure.
HRESULT Achou(bool bAchou) { return bAchou ? kAchou : S_OK; }

// Records 1 .. count of an open file.
template <class Registro, class Visita>
HRESULT PercorreArquivo(CPPArqEx& arquivo, Visita visita) {
  // The count is signed and a negative one means that it could not be read. Without the test, the
  // cast below would turn -1 into 4294967295 records to walk.
  const int32_t quantidade = arquivo.GetQuantidadeRegistros();
  if (quantidade < 0) return PPErroHResult(kQVErroArquivo);
  return PPPercorreSequenciaOP<Registro>(arquivo, 1, static_cast<uint32_t>(quantidade), visita);
}

template <class Visita>
HRESULT PercorreOrdens(Arquivos& arquivos, Visita visita) {
  // A removed order answers S_OK, which skips it and lets the walk go on, so the visitors of the
  // checks need no test of their own.
  return PercorreArquivo<PPDiscoOP>(
      arquivos.m_arqOP, [&](const PPDiscoOP& ordem) { return ordem.cRemovido ? S_OK : visita(ordem); });
}

template <class Visita>
HRESULT PercorreProcessos(Arquivos& arquivos, const PPDiscoOP& ordem, Visita visita) {
  // The file set must have been opened with kArqProcesso among its bits; each caller names it in
  // its lBits.
  return PPPercorreSequenciaOP<PPDiscoProcesso>(arquivos.m_arqProcesso, ordem.ulPrimeiroProcesso, ordem.usQtdProcessos,
                                         visita);
}

template <class Visita>
HRESULT PercorreApontamentos(Arquivos& arquivos, Visita visita) {
  return PercorreArquivo<PPDiscoApontamento>(arquivos.m_arqApontamento, [&](const PPDiscoApontamento& apontamento) {
    // An excluded report is passed over together with its resources, movements and returns, since
    // these are reached only through it.
    return apontamento.cExcluido ? S_OK : visita(apontamento);
  });
}

template <class Visita>
HRESULT PercorreNecessidades(Arquivos& arquivos, Visita visita) {
  return PercorreArquivo<PPDiscoNecessidade>(arquivos.m_arqNecessidade, [&](const PPDiscoNecessidade& necessidade) {
    // Same rule as for orders: a removed requirement no longer counts as a use.
    return necessidade.cRemovido ? S_OK : visita(necessidade);
  });
}

// Every month whose file of lPrimeiro exists, in ascending order, with the files of lBits open
// read-only while visita scans it; the first answer other than S_OK ends the walk.
template <class Visita>
HRESULT PercorreMeses(const CString& empresa, uint32_t lPrimeiro, uint32_t lBits, Visita visita) {
  CPPArquivosOP arquivos;
  // Without user and session: the set serves the check alone and starts no caches.
  if (HRESULT hr = arquivos.Inicializa(empresa, 0, 0)) return hr;
  // The choice of files comes before SetModo opens them. A visitor may read only files named in
  // lBits, so a check that starts to read another sequence needs its bit added here through the
  // caller.
  arquivos.SetArquivos(lBits);
  const uint16_t ultimo = PPUltimoMesOP();
  for (uint16_t mes = PPPrimeiroMesOP(); mes <= ultimo; ++mes) {
    // A month without the leading file is skipped rather than reported, so gaps between the first
    // and the last month do not end the check.
    if (!arquivos.Existe(lPrimeiro, mes)) continue;
    if (HRESULT hr = arquivos.SetModo(mes, 'L')) return hr;
    // The answer is kept until the files are closed, because the same set is opened again for the
    // next month.
    const HRESULT hr = visita(arquivos);
    const HRESULT hrFecha = arquivos.Fecha();
    // The visitor's answer goes before that of the closing: a hit stays a hit even when Fecha
    // fails, and a failed scan reports its own error. Only after a scan without a hit does a
    // failed closing end the walk.
    if (hr != S_OK) return hr;
    if (hrFecha) return hrFecha;
  }
  return S_OK;
}

// The start of every check: the out flag cleared, then 1585 before Inicializa.
template <class Flag>
HRESULT IniciaVerificacao(uint8_t cInicializado, Flag* pFlag) {
  // The pointer is tested before anything is written through it. The flag is then cleared ahead of
  // the initialization test, so a caller that gets 1585 still finds 0 in it. Flag is a template
  // parameter because the checks use uint8_t and ProdutoTeveMovimentacao uses int32_t.
  if (!pFlag) return E_POINTER;
  *pFlag = 0;
  return cInicializado ? S_OK : PPErroHResult(kPPErroNaoInicializado);
}

// The end of every check: a hit is the flag, and success.
HRESULT Responde(HRESULT hr, uint8_t* pcEmUso) {
  // Both S_OK (nothing found) and a failure leave the flag at the 0 that IniciaVerificacao wrote.
  // S_FALSE must not get out to the caller, so a hit is returned as S_OK.
  if (hr != kAchou) return hr;
  *pcEmUso = 1;
  return S_OK;
}

// Situations 1, 2 and 61 count as open. Of the checks here, only VerificaUsoRecursoOP limits
// itself to them; the others look at orders in every situation.
bool EmAberto(uint8_t cSituacao) { return cSituacao == 1 || cSituacao == 2 || cSituacao == 61; }

// Equals the number of grade pointers that Confere passes on from a record; the two must change
// together.
constexpr uint16_t kNivelGradeMaximo = 3;

// The answers of ProdutoTeveMovimentacao, raised by every record of the product.
class NivelGrade {
 public:
  // Keeps the caller's own pointers and writes through them during the walk, so both must be
  // non-null and outlive the object. What was found before a later failure therefore stays in the
  // caller's variables.
  NivelGrade(uint32_t lPonteiroProduto, int32_t* bTeve, uint16_t* iNivel)
      : m_lPonteiroProduto(lPonteiroProduto), m_bTeve(bTeve), m_iNivel(iNivel) {}

  bool Maximo() const { return *m_iNivel >= kNivelGradeMaximo; }

  // kAchou once the level is the highest: nothing can raise it further.
  template <class Registro>
  HRESULT Confere(const Registro& registro) {
    // Works for every record type that has lPonteiroProduto and the three iPonteiroItemGrade
    // fields. A record of another product changes neither the flag nor the level.
    if (registro.lPonteiroProduto != m_lPonteiroProduto) return S_OK;
    *m_bTeve = 1;
    PPElevaNivelGrade(registro.iPonteiroItemGrade1, registro.iPonteiroItemGrade2, registro.iPonteiroItemGrade3,
                      m_iNivel);
    // A match below the highest level answers S_OK, not kAchou: the flag is already set, but the
    // walk must go on to find a higher level.
    return Achou(Maximo());
  }

 private:
  uint32_t m_lPonteiroProduto;
  int32_t* m_bTeve;
  uint16_t* m_iNivel;
};

}  // namespace Uso
}  // namespace

PPConsultaMovimentacao PPConsultaMovimentacaoOP() { return PPConsultaDe<CPPServidorOPUso>(); }

HRESULT CPPServidorOPUso::Inicializa(_REG_VARMO_INICIALIZAPS regPS, uint8_t /*cInicializarCompleto*/) {
  // A second call drops the former session first. If the new one then fails, the object is left
  // uninitialized instead of still answering for the former company.
  if (m_cInicializado) Finaliza();
  if (HRESULT hr = InicializaSessao(regPS)) return hr;
  // Set only after InicializaSessao has succeeded. After a failure the company name may already be
  // filled in, but the checks go by this mark and answer 1585.
  m_cInicializado = 1;
  return S_OK;
}

HRESULT CPPServidorOPUso::InicializaSessao(const _REG_VARMO_INICIALIZAPS& regPS) {
  // The explicit length means that the text does not depend on a terminator inside the fixed
  // field.
  m_strEmpresa = CString(regPS.szEmpresa, static_cast<int>(sizeof regPS.szEmpresa));
  m_usUsuario = regPS.usUsuario;
  m_lSessao = regPS.lNumeroSessao;
  m_strDiretorio = CPPNomesArquivos::GetDiretorioDados(m_strEmpresa);
  // A company without a data directory is refused here, so the error comes at the start and not
  // from the first check.
  return m_strDiretorio.IsEmpty() ? PPErroHResult(kPPErroDiretorioEmpresa) : S_OK;
}

HRESULT CPPServidorOPUso::Finaliza() {
  // The mark is cleared along with the session fields, so the checks answer 1585 until the next
  // Inicializa. Calling it twice does no harm.
  m_cInicializado = 0;
  m_strEmpresa.Empty();
  m_usUsuario = 0;
  m_lSessao = 0;
  m_strDiretorio.Empty();
  return S_OK;
}

HRESULT CPPServidorOPUso::VerificaUsoProcesso(int32_t lPonteiroProcesso, uint8_t* pcEmUso) {
  if (HRESULT hr = Uso::IniciaVerificacao(m_cInicializado, pcEmUso)) return hr;
  const HRESULT hr =
      Uso::PercorreMeses(m_strEmpresa, Uso::Arquivos::kArqOP, Uso::Arquivos::kArqOP | Uso::Arquivos::kArqProcesso,
                         [&](Uso::Arquivos& arquivos) {
                           return Uso::PercorreOrdens(arquivos, [&](const PPDiscoOP& ordem) {
                             // Every order that is not removed counts, whatever its situation, so
                             // a process stays in use through old orders too.
                             return Uso::PercorreProcessos(arquivos, ordem, [&](const PPDiscoProcesso& processo) {
                               return Uso::Achou(processo.lPonteiroProcesso == lPonteiroProcesso);
                             });
                           });
                         });
  return Uso::Responde(hr, pcEmUso);
}

HRESULT CPPServidorOPUso::VerificaUsoFluxoColecao(_REG_VARMO_FILTROPS regFiltro, uint8_t* pcEmUso) {
  if (HRESULT hr = Uso::IniciaVerificacao(m_cInicializado, pcEmUso)) return hr;
  const int32_t fluxo = regFiltro.lPonteiroFluxoProcesso;
  const int32_t colecao = regFiltro.lPonteiroColecao;
  const HRESULT hr =
      Uso::PercorreMeses(m_strEmpresa, Uso::Arquivos::kArqOP, Uso::Arquivos::kArqOP, [&](Uso::Arquivos& arquivos) {
        return Uso::PercorreOrdens(arquivos, [&](const PPDiscoOP& ordem) {
          // Either pointer is enough for a hit, and a 0 in the filter means that it is not asked
          // for. With flow 7 and collection 0, only orders of flow 7 match; without the test for
          // 0, every order without a collection would match as well.
          return Uso::Achou((fluxo && ordem.lPonteiroFluxoProcesso == fluxo) ||
                            (colecao && ordem.lPonteiroColecao == colecao));
        });
      });
  return Uso::Responde(hr, pcEmUso);
}

HRESULT CPPServidorOPUso::VerificaUsoColecaoNecessidade(_REG_VARMO_FILTROPS regFiltro, uint8_t* pcEmUso) {
  if (HRESULT hr = Uso::IniciaVerificacao(m_cInicializado, pcEmUso)) return hr;
  const int32_t colecao = regFiltro.lPonteiroColecao;
  // With 0, every requirement without a collection would match, so the answer is "not in use"
  // before any file is opened.
  if (!colecao) return S_OK;
  const HRESULT hr = Uso::PercorreMeses(
      m_strEmpresa, Uso::Arquivos::kArqNecessidade, Uso::Arquivos::kArqNecessidade, [&](Uso::Arquivos& arquivos) {
        return Uso::PercorreNecessidades(arquivos, [&](const PPDiscoNecessidade& necessidade) {
          return Uso::Achou(necessidade.lPonteiroColecao == colecao);
        });
      });
  return Uso::Responde(hr, pcEmUso);
}

HRESULT CPPServidorOPUso::VerificaUsoRecursoOP(int32_t lPonteiroRecurso, uint8_t* pcEmUso) {
  if (HRESULT hr = Uso::IniciaVerificacao(m_cInicializado, pcEmUso)) return hr;
  const uint32_t lBits = Uso::Arquivos::kArqOP | Uso::Arquivos::kArqProcesso | Uso::Arquivos::kArqRP;
  const HRESULT hr = Uso::PercorreMeses(m_strEmpresa, Uso::Arquivos::kArqOP, lBits, [&](Uso::Arquivos& arquivos) {
    return Uso::PercorreOrdens(arquivos, [&](const PPDiscoOP& ordem) {
      // Orders in other situations do not hold the resource: one in situation 3 is passed over
      // even if its processes list it.
      if (!Uso::EmAberto(ordem.cSituacao)) return S_OK;
      return Uso::PercorreProcessos(arquivos, ordem, [&](const PPDiscoProcesso& processo) {
        return PPPercorreSequenciaOP<PPDiscoRecursoProcesso>(
            arquivos.m_arqRP, processo.ulPrimeiroRecurso, processo.usQuantidadeRecursos,
            [&](const PPDiscoRecursoProcesso& recurso) {
              return Uso::Achou(recurso.lPonteiroRecurso == lPonteiroRecurso);
            });
      });
    });
  });
  return Uso::Responde(hr, pcEmUso);
}

HRESULT CPPServidorOPUso::VerificaUsoRecursoApontamento(int32_t lPonteiroRecurso, uint8_t* pcEmUso) {
  if (HRESULT hr = Uso::IniciaVerificacao(m_cInicializado, pcEmUso)) return hr;
  const uint32_t lBits = Uso::Arquivos::kArqApontamento | Uso::Arquivos::kArqApontamentoRecurso;
  const HRESULT hr =
      Uso::PercorreMeses(m_strEmpresa, Uso::Arquivos::kArqApontamento, lBits, [&](Uso::Arquivos& arquivos) {
        return Uso::PercorreApontamentos(arquivos, [&](const PPDiscoApontamento& apontamento) {
          auto recurso = [&](const PPDiscoApontamentoRecurso& registro) {
            return Uso::Achou(registro.lPonteiroRecurso == lPonteiroRecurso);
          };
          // A report has two resource sequences in the same file, and either makes the resource
          // used. The second is read only if the first answered S_OK; otherwise a hit or a failure
          // in the first would be lost.
          const HRESULT hrNaoApontados = PPPercorreSequenciaOP<PPDiscoApontamentoRecurso>(
              arquivos.m_arqApontamentoRecurso, apontamento.ulPrimeiroRecursoNaoApontado,
              apontamento.usQtdRecursosNaoApontados, recurso);
          if (hrNaoApontados != S_OK) return hrNaoApontados;
          return PPPercorreSequenciaOP<PPDiscoApontamentoRecurso>(
              arquivos.m_arqApontamentoRecurso, apontamento.ulPrimeiroRecurso, apontamento.usQtdRecursos, recurso);
        });
      });
  return Uso::Responde(hr, pcEmUso);
}

HRESULT CPPServidorOPUso::VerificaUsoApontamento(_REG_VARMO_FILTRO_APONTAMENTOPS regFiltro, uint8_t* pcEmUso) {
  if (HRESULT hr = Uso::IniciaVerificacao(m_cInicializado, pcEmUso)) return hr;
  const int32_t operacao = regFiltro.lPonteiroOperacao;
  const int32_t motivo = regFiltro.lPonteiroMotivoRefugo;

  // 1. The reports: their own operation and scrap reason, and the operations of their resources.
  const uint32_t lBitsApontamentos =
      Uso::Arquivos::kArqApontamento | Uso::Arquivos::kArqApontamentoRecurso | Uso::Arquivos::kArqAO;
  HRESULT hr =
      Uso::PercorreMeses(m_strEmpresa, Uso::Arquivos::kArqApontamento, lBitsApontamentos, [&](Uso::Arquivos& arquivos) {
        return Uso::PercorreApontamentos(arquivos, [&](const PPDiscoApontamento& apontamento) {
          if (operacao && apontamento.lPonteiroOperacaoProducao == operacao) return Uso::kAchou;
          if (motivo && apontamento.lPonteiroMotivoRefugo == motivo) return Uso::kAchou;
          // Only the operation is compared in the resources' records, so a filter with just a
          // scrap reason needs nothing more from this report.
          if (!operacao) return S_OK;
          return PPPercorreSequenciaOP<PPDiscoApontamentoRecurso>(
              arquivos.m_arqApontamentoRecurso, apontamento.ulPrimeiroRecurso, apontamento.usQtdRecursos,
              [&](const PPDiscoApontamentoRecurso& recurso) {
                return PPPercorreSequenciaOP<PPDiscoOperacaoRecurso>(
                    arquivos.m_arqAO, recurso.ulPrimeiraOperacao, recurso.usQuantidadeApontamentoOperacao,
                    [&](const PPDiscoOperacaoRecurso& registro) {
                      // This record holds the operation unsigned, unlike the report's own field,
                      // hence the cast of the filter.
                      return Uso::Achou(registro.ulPonteiroOperacaoProducao == static_cast<uint32_t>(operacao));
                    });
              });
        });
      });
  // Ends here on a hit, on a failure, or when no operation is asked for, as the simple reports
  // below are compared by operation alone.
  if (hr != S_OK || !operacao) return Uso::Responde(hr, pcEmUso);

  // 2. The simple reports of the orders' processes.
  const uint32_t lBitsOrdens = Uso::Arquivos::kArqOP | Uso::Arquivos::kArqProcesso | Uso::Arquivos::kArqAS;
  // A walk of its own, because the simple reports hang on the processes of the orders: the months
  // now go by the orders' file, not by the reports' file.
  hr = Uso::PercorreMeses(m_strEmpresa, Uso::Arquivos::kArqOP, lBitsOrdens, [&](Uso::Arquivos& arquivos) {
    return Uso::PercorreOrdens(arquivos, [&](const PPDiscoOP& ordem) {
      return Uso::PercorreProcessos(arquivos, ordem, [&](const PPDiscoProcesso& processo) {
        return PPPercorreSequenciaOP<PPDiscoApontamentoSimples>(
            arquivos.m_arqAS, processo.ulPrimeiroApontamentoSimples, processo.usQuantidadeApontamentosSimples,
            [&](const PPDiscoApontamentoSimples& simples) {
              return Uso::Achou(simples.lPonteiroOperacaoProducao == operacao);
            });
      });
    });
  });
  return Uso::Responde(hr, pcEmUso);
}

HRESULT CPPServidorOPUso::ProdutoTeveMovimentacao(uint32_t lPonteiroProduto, int32_t* bTeve,
                                                  uint16_t* iNivelGradeEmUso) {
  // Tested before the other pointer, so with a null level bTeve is not even cleared.
  if (!iNivelGradeEmUso) return E_POINTER;
  if (HRESULT hr = Uso::IniciaVerificacao(m_cInicializado, bTeve)) return hr;
  Uso::NivelGrade nivel(lPonteiroProduto, bTeve, iNivelGradeEmUso);
  // The level comes in with the caller's value and is not reset. If it is already 3, no file is
  // read and the flag stays 0.
  if (nivel.Maximo()) return S_OK;

  // 1. Requirements.
  HRESULT hr = Uso::PercorreMeses(
      m_strEmpresa, Uso::Arquivos::kArqNecessidade, Uso::Arquivos::kArqNecessidade, [&](Uso::Arquivos& arquivos) {
        return Uso::PercorreNecessidades(
            arquivos, [&](const PPDiscoNecessidade& necessidade) { return nivel.Confere(necessidade); });
      });
  // Responde is not needed here, since Confere has already written both answers; kAchou means only
  // that the level is at its highest. After S_OK the next group is read even if the product was
  // found: a match at level 1 here may become 3 through an order's item.
  if (hr != S_OK) return hr == Uso::kAchou ? S_OK : hr;

  // 2. Orders: the product made, the items, the inputs of the processes.
  const uint32_t lBitsOrdens =
      Uso::Arquivos::kArqOP | Uso::Arquivos::kArqItem | Uso::Arquivos::kArqProcesso | Uso::Arquivos::kArqInsumo;
  hr = Uso::PercorreMeses(m_strEmpresa, Uso::Arquivos::kArqOP, lBitsOrdens, [&](Uso::Arquivos& arquivos) {
    return Uso::PercorreOrdens(arquivos, [&](const PPDiscoOP& ordem) {
      // The pointer is compared as a product only where the type is 'P', here and in the items;
      // the inputs are compared without such a test.
      if (ordem.cTipoProdutoServico == 'P') {
        if (HRESULT hrOrdem = nivel.Confere(ordem); hrOrdem != S_OK) return hrOrdem;
      }
      const HRESULT hrItens = PPPercorreSequenciaOP<PPDiscoItem>(
          arquivos.m_arqItem, ordem.ulPrimeiroItem, ordem.usQtdItens,
          [&](const PPDiscoItem& item) { return item.cTipoProdutoServico == 'P' ? nivel.Confere(item) : S_OK; });
      if (hrItens != S_OK) return hrItens;
      return Uso::PercorreProcessos(arquivos, ordem, [&](const PPDiscoProcesso& processo) {
        return PPPercorreSequenciaOP<PPDiscoInsumo>(arquivos.m_arqInsumo, processo.ulPrimeiroInsumo,
                                                    processo.usQuantidadeInsumos,
                                                    [&](const PPDiscoInsumo& insumo) { return nivel.Confere(insumo); });
      });
    });
  });
  if (hr != S_OK) return hr == Uso::kAchou ? S_OK : hr;

  // 3. Reports: the movements they stored, entries of a pending entry included (they name the
  // product whether or not the inventory took them yet), and those of their returns.
  const uint32_t lBitsApontamentos =
      Uso::Arquivos::kArqApontamento | Uso::Arquivos::kArqMovtoApontamento | Uso::Arquivos::kArqRetornoIndExterna;
  hr =
      Uso::PercorreMeses(m_strEmpresa, Uso::Arquivos::kArqApontamento, lBitsApontamentos, [&](Uso::Arquivos& arquivos) {
        // Shared by the report's own movements and those of its returns, which are in the same
        // file and differ only in first record and count.
        auto movimentos = [&](uint32_t primeiro, uint32_t quantidade) {
          return PPPercorreSequenciaOP<PPDiscoMovimento>(
              arquivos.m_arqMovtoApontamento, primeiro, quantidade,
              [&](const PPDiscoMovimento& movimento) { return nivel.Confere(movimento); });
        };
        return Uso::PercorreApontamentos(arquivos, [&](const PPDiscoApontamento& apontamento) {
          HRESULT hrMovimentos = movimentos(apontamento.ulPrimeiraEntrada, apontamento.usQtdMvtoEntrada);
          // The scrap movement is a single record, not a sequence, so it is read with a count of
          // 1, and 0 means there is none. Each further step runs only while the answer is still
          // S_OK, which keeps a hit or a failure from being overwritten.
          if (hrMovimentos == S_OK && apontamento.ulMovimentoRefugo)
            hrMovimentos = movimentos(apontamento.ulMovimentoRefugo, 1);
          if (hrMovimentos == S_OK)
            hrMovimentos = movimentos(apontamento.ulPrimeiroEstoque, apontamento.usQtdMvtoEstoque);
          if (hrMovimentos != S_OK) return hrMovimentos;
          // The returns come last and each leads to its own run of movements, so
          // kArqRetornoIndExterna must be open together with the movements' file.
          return PPPercorreSequenciaOP<PPDiscoRetorno>(
              arquivos.m_arqRetornoIndExterna, apontamento.ulPrimeiroRetorno, apontamento.usQtdRetornoIndustExt,
              [&](const PPDiscoRetorno& retorno) {
                return movimentos(retorno.ulPrimeiroMovimento, retorno.usQtdMvtoEstoque);
              });
        });
      });
  // kAchou again becomes plain success; a product found below level 3 also ends here with S_OK and
  // its flag set.
  return hr == Uso::kAchou ? S_OK : hr;
}

/*
 * Answers accounting checks from a company's table files and journals what was sent. The entry
 * methods pass through EntradaLancamentos, which demands a session opened by InicializaIntegracao,
 * while LeGradeContabil needs only Entrada. VerificaLancamento takes its code from
 * UsaCodigoInjetado or else CodigoDasTabelas, and journals it through AcrescentaDiario before
 * returning it. The free functions at the end seed those tables and read or clear the journal.
 * Objects share nothing in memory but the files, so a change made through one is seen by the next
 * call of another.
 */
#include "platform/family/contabil/IntegracaoContabil.h"

#include <cstring>

#include "platform/family/comum/ArquivoAberto.h"
#include "platform/family/comum/ConsultaFamilia.h"
#include "platform/family/comum/TabelaFamilia.h"
#include "platform/com/currency.h"
#include "platform/family/kelmar/CRateioGerencial.h"
#include "platform/win32/file.h"

// VerificaLancamento copies the whole entry into cRegistro, so the two sizes must stay equal; a
// change to the entry's layout also changes the journal's record length.
static_assert(sizeof(tagRegContabilidade_ps) == sizeof(RegistroDiarioCT::cRegistro));

namespace {
namespace IntegracaoContabil {

const char kModulo[] = "CT";
const char kArquivoGrades[] = "GRADECTB.DAT";
const char kArquivoPeriodo[] = "PERIODCT.DAT";
const char kArquivoContas[] = "CONTASCT.DAT";
const char kArquivoCodigo[] = "CODINTCT.DAT";
const char kArquivoDiario[] = "DIARIOCT.DAT";

// How long a journal append waits for another process's open, as the tables do.
constexpr DWORD kEsperaDiario = 10000;  // ms

// HRESULT_FROM_WIN32 of ERROR_SUCCESS is S_OK, which would turn a failed branch into a success;
// E_FAIL stands in when no error was recorded.
HRESULT ErroAtual() {
  const DWORD erro = GetLastError();
  return erro == ERROR_SUCCESS ? E_FAIL : HRESULT_FROM_WIN32(erro);
}

std::string Diretorio(const std::string& empresa) { return DiretorioModuloEmpresa(empresa, kModulo); }

// The record is raw bytes, so the field is copied out rather than read through a cast pointer. It
// relies on the table having been opened with the size of GradeGravadaCT.
uint16_t CodigoGravado(const TabelaFamilia::Registro& registro) {
  uint16_t codigo;
  std::memcpy(&codigo, registro.data() + offsetof(GradeGravadaCT, usCodigo), sizeof codigo);
  return codigo;
}

// Appends journal records under an exclusive open, numbering them after the file's last record
// and carrying its batch on (a start opens the next one). The file holds whole records only: a
// length that is not one, left by a writer killed midway, is refused rather than appended to.
HRESULT AcrescentaDiario(const std::string& diretorio, std::vector<RegistroDiarioCT> novos) {
  // The directory is joined to the name as it is, so it must already end in a separator. Sharing
  // nothing from here to the write keeps two writers from reading the same last record and giving
  // out the same numbers.
  HANDLE arquivo = AbreArquivoFamilia(diretorio + kArquivoDiario, GENERIC_READ | GENERIC_WRITE, 0, OPEN_ALWAYS,
                                      kEsperaDiario);
  if (arquivo == INVALID_HANDLE_VALUE) return ErroAtual();
  CArquivoAberto fecha(arquivo);
  LARGE_INTEGER tamanho;
  if (!GetFileSizeEx(arquivo, &tamanho)) return ErroAtual();
  if (tamanho.QuadPart % sizeof(RegistroDiarioCT) != 0) return HRESULT_FROM_WIN32(ERROR_FILE_INVALID);
  // The count of records is also the last ulOrdem, because records are only appended and numbered
  // from 1: a file of 1184 bytes holds 2 records of 592, so the next one gets 3.
  uint32_t ordem = static_cast<uint32_t>(tamanho.QuadPart / sizeof(RegistroDiarioCT));
  uint32_t lote = 0;
  if (ordem > 0) {
    RegistroDiarioCT ultimo;
    LARGE_INTEGER posicao;
    posicao.QuadPart = tamanho.QuadPart - static_cast<int64_t>(sizeof ultimo);
    DWORD lidos = 0;
    if (!SetFilePointerEx(arquivo, posicao, nullptr, FILE_BEGIN) ||
        !ReadFile(arquivo, &ultimo, sizeof ultimo, &lidos, nullptr))
      return ErroAtual();
    if (lidos != sizeof ultimo) return HRESULT_FROM_WIN32(ERROR_FILE_INVALID);
    // Only the last record is needed, since the batch number never falls along the file. An empty
    // journal starts from batch 0, which entries sent before any start keep.
    lote = ultimo.ulLote;
  }
  // After a last record of order 10 and batch 4, a start gets 11 and batch 5, and an entry
  // appended next gets 12 and stays in batch 5.
  for (RegistroDiarioCT& novo : novos) {
    novo.ulOrdem = ++ordem;
    if (novo.cTipo == kDiarioCTInicio) ++lote;
    novo.ulLote = lote;
  }
  // The largest call, 65535 splits of 592 bytes, makes 38796720 bytes and fits a DWORD. One write
  // keeps the records of a call together.
  const DWORD bytes = static_cast<DWORD>(novos.size() * sizeof(RegistroDiarioCT));
  DWORD gravados = 0;
  if (!SetFilePointerEx(arquivo, tamanho, nullptr, FILE_BEGIN) ||
      !WriteFile(arquivo, novos.data(), bytes, &gravados, nullptr))
    return ErroAtual();
  if (gravados != bytes) return E_FAIL;
  return S_OK;
}

RegistroDiarioCT NovoRegistroDiario(uint8_t tipo, int32_t opcao) {
  RegistroDiarioCT registro;
  // The whole record goes to disk, so the fields that its kind does not use, and the rest of
  // cRegistro after a split, must be zero rather than leftover stack bytes.
  std::memset(&registro, 0, sizeof registro);
  registro.cTipo = tipo;
  registro.lOpcao = opcao;
  return registro;
}

// The code that the tables give an entry (the order of IntegracaoContabil.h), or a failure.
HRESULT CodigoDasTabelas(const std::string& diretorio, const tagRegContabilidade_ps& lancamento) {
  PeriodoContabilCT periodo;
  if (const HRESULT hr = LeRegistroUnicoFamilia(TabelaDeFamilia<PeriodoContabilCT>(diretorio, kArquivoPeriodo),
                                                &periodo);
      FAILED(hr))
    return hr == kFamiliaNaoEncontrado ? kCTNaoEncontrado : hr;
  // Both tables are read before the entry is judged, so an unreadable accounts file is answered
  // even for an entry whose date would have been refused.
  std::vector<ContaIntegracaoCT> contas;
  if (const HRESULT hr = LeTabelaFamilia(diretorio, kArquivoContas, contas); FAILED(hr)) return hr;

  const uint16_t data = lancamento.iData;
  // Both ends belong to the period: with 100 to 130, days 100 and 130 pass and 131 is refused.
  if (data < periodo.usInicio || data > periodo.usFim) return kCTDataForaPeriodo;
  // Without this test a blocked period of 0 to 0 would still block day 0.
  const bool temBloqueio = periodo.usBloqueioInicio != 0 || periodo.usBloqueioFim != 0;
  if (temBloqueio && data >= periodo.usBloqueioInicio && data <= periodo.usBloqueioFim) return kCTDataBloqueada;
  // A currency is an integer scaled by 10000, so 1.50 is 15000; zero and sign can be tested
  // without converting it.
  const int64_t valor = lancamento.vValor.int64;
  if (valor == 0) return kCTValorZero;
  if (valor < 0) return kCTValorNegativo;
  const uint16_t debito = lancamento.iContaDebito;
  const uint16_t credito = lancamento.iContaCredito;
  // Two absent accounts are equal too, but 0 means no account, so that pair passes.
  if (debito != 0 && debito == credito) return kCTContasIguais;

  // 0: the account is fine (or absent); else the code of its side.
  const auto codigoConta = [&contas](uint16_t conta, HRESULT naoCadastrada, HRESULT naoAnalitica) -> HRESULT {
    if (conta == 0) return 0;
    // The first record of an account decides if the list holds it twice.
    for (const ContaIntegracaoCT& guardada : contas)
      if (guardada.usConta == conta) return guardada.cAnalitica ? 0 : naoAnalitica;
    return naoCadastrada;
  };
  // Compared with 0 and not with FAILED: integration codes such as 3 are positive, which FAILED
  // takes for success, and the credit side would then hide the debit's code. The debit is reported
  // first when both sides are wrong.
  if (const HRESULT codigo = codigoConta(debito, kCTDebitoNaoCadastrado, kCTDebitoNaoAnalitico); codigo != 0)
    return codigo;
  return codigoConta(credito, kCTCreditoNaoCadastrado, kCTCreditoNaoAnalitico);
}

// Uses up one check of the injected code: true with the code when this check answers it.
HRESULT UsaCodigoInjetado(const std::string& diretorio, bool& injetado, HRESULT& codigo) {
  // The returned HRESULT tells only whether the table could be read and updated; the answer itself
  // is in injetado, and codigo is written only when that is true.
  injetado = false;
  const TabelaFamilia tabela = TabelaDeFamilia<CodigoInjetadoCT>(diretorio, kArquivoCodigo);
  // Most checks meet no injection: find that out without taking the file exclusively.
  TabelaFamilia::Registros registros;
  if (const HRESULT hr = tabela.Le(registros); FAILED(hr)) return hr;
  if (registros.empty()) return S_OK;
  return tabela.Altera([&](TabelaFamilia::Registros& atuais) {
    // Looked at again under the exclusive open, because another process may have used up the last
    // injection since the read above.
    if (atuais.empty()) return S_OK;
    CodigoInjetadoCT injecao;
    std::memcpy(&injecao, atuais[0].data(), sizeof injecao);
    // With lVezes 2 and lPassam 1, the first check only lowers lPassam to 0, the second and third
    // answer lCodigo, and the third brings lVezes to 0 and removes the record. The fourth finds an
    // empty table.
    if (injecao.lPassam > 0) {
      --injecao.lPassam;
    } else if (injecao.lVezes != 0) {
      injetado = true;
      codigo = injecao.lCodigo;
      // A negative lVezes is not counted down, so it never reaches 0 and the injection stays in
      // force.
      if (injecao.lVezes > 0) --injecao.lVezes;
    }
    if (injecao.lVezes == 0) {
      atuais.clear();
    } else {
      std::memcpy(atuais[0].data(), &injecao, sizeof injecao);
    }
    return S_OK;
  });
}

}  // namespace IntegracaoContabil
}  // namespace

HRESULT QVCT_IntegracaoContabil::Inicializa(BSTR bsEmpresa, uint16_t usUsuario, int32_t lNumeroSessao) {
  // An object opened for integration loses that right when it is opened again this way: the entry
  // methods refuse until InicializaIntegracao succeeds.
  integracao_ = false;
  return ObjetoEmpresaUsuarioSessao::Inicializa(bsEmpresa, usUsuario, lNumeroSessao);
}

HRESULT QVCT_IntegracaoContabil::InicializaIntegracao(BSTR bsEmpresa, uint16_t usUsuario, int32_t lNumeroSessao) {
  integracao_ = false;
  const HRESULT hr =
      IniciaSessao(RecebidoDeArgumentos("InicializaIntegracao", bsEmpresa, usUsuario, lNumeroSessao), true);
  // Follows the latest opening only, so a failed one closes the entry methods even if an earlier
  // one had succeeded.
  integracao_ = SUCCEEDED(hr);
  return hr;
}

HRESULT QVCT_IntegracaoContabil::EntradaLancamentos(const char* metodo) {
  // Entrada comes first, so its failure takes precedence over the missing integration session.
  if (const HRESULT hr = Entrada(metodo); FAILED(hr)) return hr;
  return integracao_ ? S_OK : kFamiliaNaoInicializado;
}

HRESULT QVCT_IntegracaoContabil::IniciaLancamentos(int32_t lOpcao) {
  if (const HRESULT hr = EntradaLancamentos("IniciaLancamentos"); FAILED(hr)) return hr;
  RegistroDiarioCT inicio = IntegracaoContabil::NovoRegistroDiario(kDiarioCTInicio, lOpcao);
  // The answer is stored before the append that could still fail; in that case the caller gets the
  // append's error instead.
  inicio.lResultado = S_OK;
  return IntegracaoContabil::AcrescentaDiario(Sessao().diretorio, {inicio});
}

HRESULT QVCT_IntegracaoContabil::InformaLancamentoGerencial(int32_t lOpcao, uint16_t usQuantidade,
                                                            tagRegGerencial_ps* pRegGerenciais) {
  if (const HRESULT hr = EntradaLancamentos("InformaLancamentoGerencial"); FAILED(hr)) return hr;
  // A null array is accepted only with a count of 0, which then journals nothing.
  if (usQuantidade > 0 && !pRegGerenciais) return E_POINTER;
  std::vector<RegistroDiarioCT> registros;
  for (uint16_t k = 0; k < usQuantidade; ++k) {
    tagRegGerencial_ps parte;
    std::memcpy(&parte, &pRegGerenciais[k], sizeof parte);
    RegistroDiarioCT registro = IntegracaoContabil::NovoRegistroDiario(kDiarioCTGerencial, lOpcao);
    registro.lResultado = S_OK;
    // Three splits in one call become records with usIndice 0, 1 and 2, each with usQuantidade 3,
    // so a reader of the journal can regroup them.
    registro.usIndice = k;
    registro.usQuantidade = usQuantidade;
    registro.cyValor = parte.vValor.int64;
    registro.usContaContabil = parte.iContaContabil;
    registro.usContaGerencial = parte.iContaGerencial;
    std::memcpy(registro.cRegistro, &parte, sizeof parte);
    registros.push_back(registro);
  }
  if (registros.empty()) return S_OK;
  // All splits go in one append, so records of another process cannot fall between them.
  return IntegracaoContabil::AcrescentaDiario(Sessao().diretorio, std::move(registros));
}

HRESULT QVCT_IntegracaoContabil::VerificaLancamento(int32_t lOpcao, tagRegContabilidade_ps* pRegLancamento) {
  if (const HRESULT hr = EntradaLancamentos("VerificaLancamento"); FAILED(hr)) return hr;
  if (!pRegLancamento) return E_POINTER;
  tagRegContabilidade_ps lancamento;
  // The checks and the journal work on the same copy; the caller's record is never written to.
  std::memcpy(&lancamento, pRegLancamento, sizeof lancamento);
  const std::string& diretorio = Sessao().diretorio;

  bool injetado = false;
  HRESULT codigo = S_OK;
  if (const HRESULT hr = IntegracaoContabil::UsaCodigoInjetado(diretorio, injetado, codigo); FAILED(hr)) return hr;
  // An injected code replaces the table checks entirely: the period and the accounts are not even
  // read.
  if (!injetado) codigo = IntegracaoContabil::CodigoDasTabelas(diretorio, lancamento);

  RegistroDiarioCT registro = IntegracaoContabil::NovoRegistroDiario(kDiarioCTLancamento, lOpcao);
  // Whatever CodigoDasTabelas returned is journaled as the answer, including the error of a table
  // that could not be read.
  registro.lResultado = codigo;
  registro.cyValor = lancamento.vValor.int64;
  registro.usFilial = lancamento.iPonteiroFilial;
  registro.usData = lancamento.iData;
  registro.usContaDebito = lancamento.iContaDebito;
  registro.usContaCredito = lancamento.iContaCredito;
  registro.usHistorico = lancamento.iHistorico;
  registro.lDocumento = lancamento.lNumeroDocumento;
  std::memcpy(registro.cRegistro, &lancamento, sizeof lancamento);
  // A failed append hides the code from the caller, and an injected check that was used up for it
  // is not given back.
  if (const HRESULT hr = IntegracaoContabil::AcrescentaDiario(diretorio, {registro}); FAILED(hr)) return hr;
  // Positive codes count as success for SUCCEEDED, so a caller must compare with 0 to know that
  // the entry was accepted.
  return codigo;
}

HRESULT QVCT_IntegracaoContabil::LeGradeContabil(uint16_t usGrade, _REG_CT_CABECALHO_GRADEPS* pRegCabecalho,
                                                 uint16_t usMaximo, uint16_t* pusQuantidade,
                                                 _REG_CT_LINHA_GRADEPS* pRegLinhas) {
  if (const HRESULT hr = Entrada("LeGradeContabil"); FAILED(hr)) return hr;
  // With usMaximo 0 the lines may be null, which lets a caller ask for the header and the count
  // alone.
  if (!pRegCabecalho || !pusQuantidade || (usMaximo > 0 && !pRegLinhas)) return E_POINTER;
  TabelaFamilia::Registros registros;
  if (const HRESULT hr =
          TabelaDeFamilia<GradeGravadaCT>(Sessao().diretorio, IntegracaoContabil::kArquivoGrades).Le(registros);
      FAILED(hr))
    return hr;
  for (const TabelaFamilia::Registro& registro : registros) {
    if (IntegracaoContabil::CodigoGravado(registro) != usGrade) continue;
    GradeGravadaCT grade;
    std::memcpy(static_cast<void*>(&grade), registro.data(), sizeof grade);
    std::memcpy(pRegCabecalho, &grade.regCabecalho, sizeof grade.regCabecalho);
    const uint16_t quantidade = grade.usQuantidade;
    // Copies what fits but reports the full count: a grid of 60 lines read with usMaximo 50 fills
    // 50 and answers 60, so the caller can tell that it was cut.
    const uint16_t copiadas = quantidade < usMaximo ? quantidade : usMaximo;
    if (copiadas > 0) std::memcpy(pRegLinhas, grade.regLinhas, copiadas * sizeof(_REG_CT_LINHA_GRADEPS));
    *pusQuantidade = quantidade;
    return S_OK;
  }
  // The output arguments are untouched when no grid has the code.
  return kCTNaoEncontrado;
}

HRESULT GravaGradeContabilCT(const std::string& empresa, const GradeContabilCT& grade) {
  // The limit protects both the fixed array of lines and the narrowing of the count to 16 bits
  // below.
  if (grade.usCodigo == 0 || grade.linhas.size() > kCTLinhasGradeGravada) return E_INVALIDARG;
  const std::string diretorio = IntegracaoContabil::Diretorio(empresa);
  if (diretorio.empty()) return kFamiliaSemDiretorio;

  GradeGravadaCT gravada;
  // Clears the unused lines as well, since all 99 are stored whatever the count.
  std::memset(static_cast<void*>(&gravada), 0, sizeof gravada);
  gravada.usCodigo = grade.usCodigo;
  gravada.usQuantidade = static_cast<uint16_t>(grade.linhas.size());
  gravada.regCabecalho = grade.regCabecalho;
  // The header's own code is overwritten, so the key that is searched and the header that is
  // returned cannot disagree.
  gravada.regCabecalho.usCodigo = grade.usCodigo;
  if (!grade.linhas.empty())
    std::memcpy(gravada.regLinhas, grade.linhas.data(), grade.linhas.size() * sizeof(_REG_CT_LINHA_GRADEPS));
  const auto* bytes = reinterpret_cast<const uint8_t*>(&gravada);
  const TabelaFamilia::Registro novo(bytes, bytes + sizeof gravada);

  return TabelaDeFamilia<GradeGravadaCT>(diretorio, IntegracaoContabil::kArquivoGrades)
      .Altera([&novo, &grade](TabelaFamilia::Registros& registros) {
        // Replacing in place keeps the grid's position and one record per code, which
        // LeGradeContabil relies on when it stops at the first match. Search and change share one
        // Altera, so two seedings of a new code cannot both add it.
        for (TabelaFamilia::Registro& registro : registros) {
          if (IntegracaoContabil::CodigoGravado(registro) != grade.usCodigo) continue;
          registro = novo;
          return S_OK;
        }
        registros.push_back(novo);
        return S_OK;
      });
}

HRESULT GravaPeriodoContabilCT(const std::string& empresa, const PeriodoContabilCT& periodo) {
  // Equal ends are valid: a period may be a single day, and a blocked period of 0 to 0 passes as
  // none.
  if (periodo.usFim < periodo.usInicio || periodo.usBloqueioFim < periodo.usBloqueioInicio) return E_INVALIDARG;
  return SemeiaTabelaFamilia(empresa, IntegracaoContabil::kModulo, IntegracaoContabil::kArquivoPeriodo, sizeof periodo,
                             RegistrosFamilia<PeriodoContabilCT>({periodo}));
}

HRESULT GravaContasIntegracaoCT(const std::string& empresa, const std::vector<ContaIntegracaoCT>& contas) {
  return SemeiaTabelaFamilia(empresa, IntegracaoContabil::kModulo, IntegracaoContabil::kArquivoContas,
                             sizeof(ContaIntegracaoCT), RegistrosFamilia(contas));
}

HRESULT InjetaCodigoIntegracaoCT(const std::string& empresa, int32_t codigo, int32_t vezes, int32_t passam) {
  std::vector<CodigoInjetadoCT> injecoes;
  // With vezes 0 the list stays empty, and an empty table is what UsaCodigoInjetado takes as no
  // injection. A negative passam counts as 0.
  if (vezes != 0) injecoes.push_back({codigo, vezes, passam < 0 ? 0 : passam});
  return SemeiaTabelaFamilia(empresa, IntegracaoContabil::kModulo, IntegracaoContabil::kArquivoCodigo,
                             sizeof(CodigoInjetadoCT), RegistrosFamilia(injecoes));
}

HRESULT LeDiarioCT(const std::string& empresa, std::vector<RegistroDiarioCT>& registros) {
  // Emptied before the directory is looked up, so no failure leaves records of an earlier read.
  registros.clear();
  const std::string diretorio = IntegracaoContabil::Diretorio(empresa);
  if (diretorio.empty()) return kFamiliaSemDiretorio;
  return LeTabelaFamilia(diretorio, IntegracaoContabil::kArquivoDiario, registros);
}

HRESULT ApagaDiarioCT(const std::string& empresa) {
  // Once the file is empty, AcrescentaDiario numbers again from order 1, and batches restart from
  // 0.
  return SemeiaTabelaFamilia(empresa, IntegracaoContabil::kModulo, IntegracaoContabil::kArquivoDiario,
                             sizeof(RegistroDiarioCT), {});
}

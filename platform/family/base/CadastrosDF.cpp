/*
 * Answers queries on the base module's registers from files of fixed-size records, and seeds those
 * files. Inicializa opens a session; the other interface methods first ask Entrada whether the
 * object can serve, then check their pointers and read a table in the session's directory. Nothing
 * read is kept between calls: apart from the session, an object remembers just its chart or its
 * holiday table. The Grava functions write under the same file names and record types, so a change
 * of layout concerns both sides. Barcode structures need no session, as their directory comes from
 * the registry.
 */
#include "platform/family/base/CadastrosDF.h"

#include "platform/family/comum/ConsultaFamilia.h"
#include "platform/win32/registry.h"

namespace {

// Each name serves both the reader and the seeding function of its table. The chart files are
// missing here because ArquivoPlano builds their names from the chart's character.
const char kArquivoRequerentes[] = "REQUER.DAT";
const char kArquivoRequerentesUsuarios[] = "REQUSU.DAT";
const char kArquivoMunicipios[] = "MUNICIP.DAT";
const char kArquivoCategorias[] = "CATEGOR.DAT";
const char kArquivoMensagens[] = "MENSAG.DAT";
const char kArquivoTabelasFeriados[] = "FERTAB.DAT";
const char kArquivoFeriados[] = "FERIADOS.DAT";
const char kArquivoNotas[] = "NOTASFIS.DAT";
const char kArquivoEstruturasCodigoBarras[] = "ESTRCODB.DAT";

// The installation's registers directory (backslashes, a trailing one), or empty without it; a
// registry short of memory throws.
std::string DiretorioCadastros() {
  HKEY chave = nullptr;
  if (NoAbsenceForWantOfMemory(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\QV Rivovoda", 0, KEY_READ, &chave)) !=
      ERROR_SUCCESS)
    return {};
  DWORD tipo = REG_NONE;
  // Zero-filled and one byte longer than the size offered to the registry, so a value stored
  // without its terminating zero still ends inside the buffer.
  char valor[MAX_PATH + 1] = {};
  DWORD tamanho = MAX_PATH;
  const LONG erro = RegQueryValueExA(chave, "Cadastros", nullptr, &tipo, reinterpret_cast<BYTE*>(valor), &tamanho);
  // Closed before the result is judged: the check below can throw, and the key would stay open.
  RegCloseKey(chave);
  if (NoAbsenceForWantOfMemory(erro) != ERROR_SUCCESS || tipo != REG_SZ) return {};
  // Cuts at the first zero, since the size the registry gives back may count the terminator.
  std::string diretorio(valor, strnlen(valor, sizeof valor));
  // Callers append the file name directly, so "C:\DADOS" has to become "C:\DADOS\".
  if (!diretorio.empty() && diretorio.back() != '\\') diretorio += '\\';
  return diretorio;
}

// Keeps any other character from becoming part of a file name.
bool PlanoNomeado(char plano) { return plano == kPlanoGerencial || plano == kPlanoContabil; }

std::string ArquivoPlano(const char* prefixo, char plano) { return std::string(prefixo) + plano + ".DAT"; }

// The record size is that of T, so T must be the type the table was seeded with. The directory is
// joined as it stands and has to bring its own trailing separator.
template <class T>
TabelaFamilia Tabela(const SessaoFamilia& sessao, const std::string& arquivo) {
  return TabelaFamilia(sessao.diretorio + arquivo, sizeof(T));
}

}  // namespace

// Charts of accounts.

HRESULT QVDF_Plano::Inicializa(_REG_DF_INICIALIZA_PLANOPS regInicializa) {
  // Forgotten first, so that a failed start does not leave the chart of an earlier session
  // selected.
  plano_ = 0;
  // The start is accepted only for a company text that is terminated and a chart that is one of
  // the two known; the character is stored after the session has started.
  const HRESULT hr = IniciaSessao(RecebidoDeRegistro("Inicializa", regInicializa),
                                  EmpresaTerminada(regInicializa) && PlanoNomeado(regInicializa.cTipoPlano));
  if (SUCCEEDED(hr)) plano_ = regInicializa.cTipoPlano;
  return hr;
}

std::string QVDF_Plano::Arquivo(const char* prefixo) const { return ArquivoPlano(prefixo, plano_); }

HRESULT QVDF_Plano::Le(int32_t lConta, _RegContaPS* pRegConta) {
  if (const HRESULT hr = Entrada("Le"); FAILED(hr)) return hr;
  if (!pRegConta) return E_POINTER;
  std::vector<_RegContaPS> contas;
  if (const HRESULT hr = LeTodosFamilia(Tabela<_RegContaPS>(Sessao(), Arquivo("PLANO")), contas); FAILED(hr))
    return hr;
  // The account is searched for by its lIndCon, not by its place in the file, so the records may
  // stand in any order.
  for (const _RegContaPS& conta : contas) {
    if (conta.lIndCon == lConta) {
      *pRegConta = conta;
      return S_OK;
    }
  }
  return kPlanoSemConta;
}

HRESULT QVDF_Plano::LeConfiguracao(_REG_DF_CONFIGURACAO_PLANOPS* pRegConfiguracao) {
  if (const HRESULT hr = Entrada("LeConfiguracao"); FAILED(hr)) return hr;
  if (!pRegConfiguracao) return E_POINTER;
  // GravaConfiguracaoPlanoDF seeds exactly one record per chart, hence the reading of a single
  // record.
  return LeRegistroUnicoFamilia(Tabela<_REG_DF_CONFIGURACAO_PLANOPS>(Sessao(), Arquivo("PLCFG")), pRegConfiguracao);
}

HRESULT QVDF_Plano::BuscaQuantidade(int32_t* plQuantidade) {
  if (const HRESULT hr = Entrada("BuscaQuantidade"); FAILED(hr)) return hr;
  if (!plQuantidade) return E_POINTER;
  // Counted in a local variable, so the caller's value is untouched when the table cannot be read.
  uint32_t quantidade = 0;
  if (const HRESULT hr = ContaRegistrosFamilia(Tabela<_RegContaPS>(Sessao(), Arquivo("PLANO")), quantidade); FAILED(hr))
    return hr;
  *plQuantidade = static_cast<int32_t>(quantidade);
  return S_OK;
}

// Finds an account by either of its two texts, the used code or the classification, without regard
// to case; the first match in file order wins. Without a match *plConta is 0 and *pRegConta is
// left as it was.
HRESULT QVDF_Plano::Existe(BSTR bsCodigo, int32_t* plConta, _RegContaPS* pRegConta) {
  if (const HRESULT hr = Entrada("Existe"); FAILED(hr)) return hr;
  if (!plConta || !pRegConta) return E_POINTER;
  const std::string codigo = TextoFamilia(bsCodigo);
  *plConta = 0;
  // An empty code would otherwise match the first account that has one of the two fields blank.
  if (codigo.empty()) return kPlanoSemConta;
  std::vector<_RegContaPS> contas;
  if (const HRESULT hr = LeTodosFamilia(Tabela<_RegContaPS>(Sessao(), Arquivo("PLANO")), contas); FAILED(hr))
    return hr;
  for (const _RegContaPS& conta : contas) {
    if (IguaisSemCaixaFamilia(TextoCampoFamilia(conta.szCodigoUsado, sizeof conta.szCodigoUsado), codigo) ||
        IguaisSemCaixaFamilia(TextoCampoFamilia(conta.szClassificacao, sizeof conta.szClassificacao), codigo)) {
      *plConta = conta.lIndCon;
      *pRegConta = conta;
      return S_OK;
    }
  }
  return kPlanoSemConta;
}

// Both answer only whether the object can serve: they carry no data that this system reads.
HRESULT QVDF_Plano::Prepara(int32_t, int32_t) { return Entrada("Prepara"); }
HRESULT QVDF_Plano::Abre() { return Entrada("Abre"); }

// Requesters.

HRESULT QVDF_Requerente::Le(int32_t lPosicao, tagREG_REQUERENTEPS* pRegRequerente) {
  if (const HRESULT hr = Entrada("Le"); FAILED(hr)) return hr;
  if (!pRegRequerente) return E_POINTER;
  std::vector<tagREG_REQUERENTEPS> requerentes;
  if (const HRESULT hr = LeTodosFamilia(Tabela<tagREG_REQUERENTEPS>(Sessao(), kArquivoRequerentes), requerentes);
      FAILED(hr))
    return hr;
  for (const tagREG_REQUERENTEPS& requerente : requerentes) {
    // lPosicao is a stored field and need not agree with the record's place in the file.
    if (requerente.lPosicao == lPosicao) {
      *pRegRequerente = requerente;
      return S_OK;
    }
  }
  return kFamiliaNaoEncontrado;
}

HRESULT QVDF_Requerente::BuscaPorUsuario(_REG_DF_FILTRO_REQUERENTEPS regFiltro, _REG_DF_LISTA_REQUERENTESPS* pregLista) {
  if (const HRESULT hr = Entrada("BuscaPorUsuario"); FAILED(hr)) return hr;
  if (!pregLista) return E_POINTER;
  // Emptied before the first read, so that a failure in either table leaves the caller a valid
  // empty list.
  pregLista->ulQtd = 0;
  pregLista->pregRequerentes = nullptr;
  std::vector<tagREG_REQUERENTEPS> requerentes;
  std::vector<RequerenteUsuarioDF> ligacoes;
  if (const HRESULT hr = LeTodosFamilia(Tabela<tagREG_REQUERENTEPS>(Sessao(), kArquivoRequerentes), requerentes);
      FAILED(hr))
    return hr;
  if (const HRESULT hr = LeTodosFamilia(Tabela<RequerenteUsuarioDF>(Sessao(), kArquivoRequerentesUsuarios), ligacoes);
      FAILED(hr))
    return hr;
  std::vector<tagREG_REQUERENTEPS> encontrados;
  // Joins the two tables: the result follows the order of the links, a requester linked twice for
  // the same branch and user appears twice, and a link to a requester that does not exist adds
  // nothing.
  for (const RequerenteUsuarioDF& ligacao : ligacoes) {
    if (ligacao.usPonteiroFilial != regFiltro.usPonteiroFilial || ligacao.usUsuario != regFiltro.usUsuario) continue;
    for (const tagREG_REQUERENTEPS& requerente : requerentes)
      if (requerente.lPosicao == ligacao.lPosicao) encontrados.push_back(requerente);
  }
  tagREG_REQUERENTEPS* bloco = nullptr;
  // The list is filled only once the copy exists, so ulQtd does not announce records without a
  // block behind them.
  if (!CopiaParaTarefaFamilia(encontrados, &bloco)) return E_OUTOFMEMORY;
  pregLista->ulQtd = static_cast<uint32_t>(encontrados.size());
  pregLista->pregRequerentes = bloco;
  return S_OK;
}

// Municipalities and messages.

HRESULT QVDF_Municipio::Le(int32_t lPonteiro, _REG_MUNICIPIO_PS* pRegMunicipio) {
  if (const HRESULT hr = Entrada("Le"); FAILED(hr)) return hr;
  if (!pRegMunicipio) return E_POINTER;
  // Here the pointer goes straight to the table reader; no field of the record is compared, unlike
  // in the search for a requester.
  return LeRegistroFamilia(Tabela<_REG_MUNICIPIO_PS>(Sessao(), kArquivoMunicipios), lPonteiro, pRegMunicipio);
}

HRESULT QVDF_Municipio::BuscaQuantidade(uint16_t* pusQuantidade) {
  if (const HRESULT hr = Entrada("BuscaQuantidade"); FAILED(hr)) return hr;
  if (!pusQuantidade) return E_POINTER;
  uint32_t quantidade = 0;
  if (const HRESULT hr = ContaRegistrosFamilia(Tabela<_REG_MUNICIPIO_PS>(Sessao(), kArquivoMunicipios), quantidade);
      FAILED(hr))
    return hr;
  // The answer has only 16 bits: 65535 records still fit, but 65536 would be cut to 0 and look
  // like an empty table.
  if (quantidade > UINT16_MAX) return HRESULT_FROM_WIN32(ERROR_FILE_INVALID);
  *pusQuantidade = static_cast<uint16_t>(quantidade);
  return S_OK;
}

HRESULT QVDF_Mensagem::Le(int32_t lPonteiro, _REG_MENSAGEMPS* pRegMensagem) {
  if (const HRESULT hr = Entrada("Le"); FAILED(hr)) return hr;
  if (!pRegMensagem) return E_POINTER;
  return LeRegistroFamilia(Tabela<_REG_MENSAGEMPS>(Sessao(), kArquivoMensagens), lPonteiro, pRegMensagem);
}

// Categories.

HRESULT QVDF_CTG::BuscaPonteiros(BSTR bsCodigo, BSTR bsDescricao, int32_t lOpcao, int32_t* plQuantidade,
                                 int32_t** pplPonteiros) {
  if (const HRESULT hr = Entrada("BuscaPonteiros"); FAILED(hr)) return hr;
  if (!plQuantidade || !pplPonteiros) return E_POINTER;
  *pplPonteiros = nullptr;
  *plQuantidade = 0;
  // Only the selection of every category is kept: what the callers pass.
  if (lOpcao != kCategoriasTodas || !TextoFamilia(bsCodigo).empty() || !TextoFamilia(bsDescricao).empty())
    return E_INVALIDARG;
  uint32_t quantidade = 0;
  if (const HRESULT hr = ContaRegistrosFamilia(Tabela<_REG_CATEGORIAS_PS>(Sessao(), kArquivoCategorias), quantidade);
      FAILED(hr))
    return hr;
  std::vector<int32_t> ponteiros;
  // A pointer is the record's place counted from 1: three categories give 1, 2 and 3, which
  // LeRegistros takes back to the indexes 0, 1 and 2.
  for (uint32_t i = 1; i <= quantidade; ++i) ponteiros.push_back(static_cast<int32_t>(i));
  // The quantity is set after the copy succeeds; until then the caller sees 0 and a null array.
  if (!CopiaParaTarefaFamilia(ponteiros, pplPonteiros)) return E_OUTOFMEMORY;
  *plQuantidade = static_cast<int32_t>(quantidade);
  return S_OK;
}

HRESULT QVDF_CTG::LeRegistros(int32_t lQuantidade, int32_t* plPonteiros, int32_t* plQuantidadeRegistros,
                              _REG_CATEGORIAS_PS** ppRegCategorias) {
  if (const HRESULT hr = Entrada("LeRegistros"); FAILED(hr)) return hr;
  // A null pointer array is accepted when nothing is asked for; a negative quantity passes this
  // test and is refused below, after the outputs are cleared.
  if (!plQuantidadeRegistros || !ppRegCategorias || (lQuantidade > 0 && !plPonteiros)) return E_POINTER;
  *ppRegCategorias = nullptr;
  *plQuantidadeRegistros = 0;
  if (lQuantidade < 0) return E_INVALIDARG;
  // The table is read once and the wanted records are picked from memory, rather than read one at
  // a time.
  std::vector<_REG_CATEGORIAS_PS> categorias;
  if (const HRESULT hr = LeTodosFamilia(Tabela<_REG_CATEGORIAS_PS>(Sessao(), kArquivoCategorias), categorias);
      FAILED(hr))
    return hr;
  std::vector<_REG_CATEGORIAS_PS> lidas;
  for (int32_t i = 0; i < lQuantidade; ++i) {
    const int32_t ponteiro = plPonteiros[i];
    // One bad pointer fails the whole call, with the outputs still null and 0. With three
    // categories, 0 and 4 are refused. Repeated pointers are allowed, and the records come back in
    // the order asked.
    if (ponteiro < 1 || ponteiro > static_cast<int32_t>(categorias.size())) return kFamiliaNaoEncontrado;
    lidas.push_back(categorias[static_cast<size_t>(ponteiro - 1)]);
  }
  if (!CopiaParaTarefaFamilia(lidas, ppRegCategorias)) return E_OUTOFMEMORY;
  *plQuantidadeRegistros = lQuantidade;
  return S_OK;
}

// Holidays.

HRESULT QVDF_Feriado::Inicializa(BSTR bsEmpresa) {
  // 0 means that no table is selected, so each start requires a new SelecionaTabela before
  // holidays can be read.
  tabela_ = 0;
  InicializacaoFamilia recebida;
  recebida.metodo = "Inicializa";
  recebida.empresa = TextoFamilia(bsEmpresa);
  return IniciaSessao(std::move(recebida), true);
}

HRESULT QVDF_Feriado::SelecionaTabela(int32_t lTabela) {
  if (const HRESULT hr = Entrada("SelecionaTabela"); FAILED(hr)) return hr;
  // The records of this file are bare 16-bit table numbers, without a structure around them.
  std::vector<uint16_t> tabelas;
  if (const HRESULT hr = LeTodosFamilia(Tabela<uint16_t>(Sessao(), kArquivoTabelasFeriados), tabelas); FAILED(hr))
    return hr;
  for (const uint16_t tabela : tabelas) {
    // Compared as 32-bit numbers, so a value above 65535 matches nothing instead of being cut. 0
    // is refused even if the file lists it, because it stands for no selection. When nothing
    // matches, the earlier selection stays.
    if (tabela == lTabela && lTabela > 0) {
      tabela_ = lTabela;
      return S_OK;
    }
  }
  return kFamiliaNaoEncontrado;
}

// Gathers the holidays of the selected table in file order. BuscaQuantidade and Le both go through
// it, so the count and the positions that Le accepts follow the same filter.
HRESULT QVDF_Feriado::Feriados(std::vector<__MIDL___MIDL_itf_Yarvo_0000_0002>& feriados) const {
  feriados.clear();
  // No selection is a failure, whereas a selected table without holidays gives S_OK and an empty
  // list.
  if (tabela_ == 0) return kFamiliaNaoEncontrado;
  std::vector<FeriadoDF> todos;
  if (const HRESULT hr = LeTodosFamilia(Tabela<FeriadoDF>(Sessao(), kArquivoFeriados), todos); FAILED(hr)) return hr;
  for (const FeriadoDF& feriado : todos)
    if (feriado.usTabela == tabela_) feriados.push_back(feriado.regFeriado);
  return S_OK;
}

HRESULT QVDF_Feriado::BuscaQuantidade(int32_t* plQuantidade) {
  if (const HRESULT hr = Entrada("BuscaQuantidade"); FAILED(hr)) return hr;
  if (!plQuantidade) return E_POINTER;
  std::vector<__MIDL___MIDL_itf_Yarvo_0000_0002> feriados;
  if (const HRESULT hr = Feriados(feriados); FAILED(hr)) return hr;
  *plQuantidade = static_cast<int32_t>(feriados.size());
  return S_OK;
}

HRESULT QVDF_Feriado::Le(int32_t lPrimeiro, int32_t lQuantidade, __MIDL___MIDL_itf_Yarvo_0000_0002* pRegFeriados) {
  if (const HRESULT hr = Entrada("Le"); FAILED(hr)) return hr;
  // A null array passes when no holiday is asked for.
  if (!pRegFeriados && lQuantidade > 0) return E_POINTER;
  std::vector<__MIDL___MIDL_itf_Yarvo_0000_0002> feriados;
  if (const HRESULT hr = Feriados(feriados); FAILED(hr)) return hr;
  // Positions count from 0, and the sum is made in 64 bits so that large arguments cannot
  // overflow. With ten holidays, 2 from position 8 pass, since 10 is not above 10, while 3 from
  // there fail. The range is checked as a whole before anything is copied, so a refused call
  // writes nothing.
  if (lPrimeiro < 0 || lQuantidade < 0 || static_cast<int64_t>(lPrimeiro) + lQuantidade > static_cast<int64_t>(feriados.size()))
    return kFamiliaNaoEncontrado;
  for (int32_t i = 0; i < lQuantidade; ++i) pRegFeriados[i] = feriados[static_cast<size_t>(lPrimeiro + i)];
  return S_OK;
}

// Invoices.

HRESULT QVDF_NotasFiscais::LeLight(uint32_t ulChave, tagREG_NOTA_LIGHTPS* pRegNota, int32_t lOpcao) {
  if (const HRESULT hr = Entrada("LeLight"); FAILED(hr)) return hr;
  if (!pRegNota) return E_POINTER;
  // Only one form of the invoice is served; another option is refused before the table is read.
  if (lOpcao != kNotaFiscalLight) return E_INVALIDARG;
  std::vector<NotaFiscalDF> notas;
  if (const HRESULT hr = LeTodosFamilia(Tabela<NotaFiscalDF>(Sessao(), kArquivoNotas), notas); FAILED(hr)) return hr;
  // The key lies beside the invoice in NotaFiscalDF, and only the inner regNota reaches the
  // caller. With a repeated key the first record wins.
  for (const NotaFiscalDF& nota : notas) {
    if (nota.ulChave == ulChave) {
      *pRegNota = nota.regNota;
      return S_OK;
    }
  }
  return kFamiliaNaoEncontrado;
}

// Barcode structures.

HRESULT LeEstruturaCodigoBarrasDF(int32_t lPonteiro, _REG_ESTRUTURA_CODIGO_BARRASPS* pRegEstrutura) {
  const std::string diretorio = DiretorioCadastros();
  // Tested here because joining an empty directory with the file name would give a relative path.
  if (diretorio.empty()) return kFamiliaSemDiretorio;
  return LeRegistroFamilia(TabelaFamilia(diretorio + kArquivoEstruturasCodigoBarras,
                                         sizeof(_REG_ESTRUTURA_CODIGO_BARRASPS)),
                           lPonteiro, pRegEstrutura);
}

// Seeding.

HRESULT GravaContasDF(const std::string& empresa, char plano, const std::vector<_RegContaPS>& contas) {
  // Checked before the name is built, so that a wrong character cannot create a table that no
  // chart object would open.
  if (!PlanoNomeado(plano)) return E_INVALIDARG;
  return SemeiaTabelaFamilia(empresa, "DF", ArquivoPlano("PLANO", plano).c_str(), sizeof(_RegContaPS),
                             RegistrosFamilia(contas));
}

HRESULT GravaConfiguracaoPlanoDF(const std::string& empresa, char plano,
                                 const _REG_DF_CONFIGURACAO_PLANOPS& configuracao) {
  if (!PlanoNomeado(plano)) return E_INVALIDARG;
  // The braces make a vector with this one configuration, the single record LeConfiguracao
  // expects.
  return SemeiaTabelaFamilia(empresa, "DF", ArquivoPlano("PLCFG", plano).c_str(), sizeof configuracao,
                             RegistrosFamilia(std::vector{configuracao}));
}

HRESULT GravaRequerentesDF(const std::string& empresa, const std::vector<tagREG_REQUERENTEPS>& requerentes,
                           const std::vector<RequerenteUsuarioDF>& usuarios) {
  // The requesters go first: if they cannot be written, the links to them are not touched.
  if (const HRESULT hr = SemeiaTabelaFamilia(empresa, "DF", kArquivoRequerentes, sizeof(tagREG_REQUERENTEPS),
                                             RegistrosFamilia(requerentes));
      FAILED(hr))
    return hr;
  return SemeiaTabelaFamilia(empresa, "DF", kArquivoRequerentesUsuarios, sizeof(RequerenteUsuarioDF),
                             RegistrosFamilia(usuarios));
}

HRESULT GravaMunicipiosDF(const std::string& empresa, const std::vector<_REG_MUNICIPIO_PS>& municipios) {
  return SemeiaTabelaFamilia(empresa, "DF", kArquivoMunicipios, sizeof(_REG_MUNICIPIO_PS), RegistrosFamilia(municipios));
}

// The order of the vector matters: the first category becomes pointer 1 for BuscaPonteiros and
// LeRegistros.
HRESULT GravaCategoriasDF(const std::string& empresa, const std::vector<_REG_CATEGORIAS_PS>& categorias) {
  return SemeiaTabelaFamilia(empresa, "DF", kArquivoCategorias, sizeof(_REG_CATEGORIAS_PS), RegistrosFamilia(categorias));
}

HRESULT GravaMensagensDF(const std::string& empresa, const std::vector<_REG_MENSAGEMPS>& mensagens) {
  return SemeiaTabelaFamilia(empresa, "DF", kArquivoMensagens, sizeof(_REG_MENSAGEMPS), RegistrosFamilia(mensagens));
}

// `tabelas` has to name each table that `feriados` uses: SelecionaTabela accepts only listed
// numbers, so the holidays of an unlisted table could not be reached.
HRESULT GravaFeriadosDF(const std::string& empresa, const std::vector<uint16_t>& tabelas,
                        const std::vector<FeriadoDF>& feriados) {
  if (const HRESULT hr = SemeiaTabelaFamilia(empresa, "DF", kArquivoTabelasFeriados, sizeof(uint16_t),
                                             RegistrosFamilia(tabelas));
      FAILED(hr))
    return hr;
  return SemeiaTabelaFamilia(empresa, "DF", kArquivoFeriados, sizeof(FeriadoDF), RegistrosFamilia(feriados));
}

HRESULT GravaNotasFiscaisDF(const std::string& empresa, const std::vector<NotaFiscalDF>& notas) {
  return SemeiaTabelaFamilia(empresa, "DF", kArquivoNotas, sizeof(NotaFiscalDF), RegistrosFamilia(notas));
}

// Takes no company: the one file lies in the installation's directory, and without that directory
// nothing is written. LeEstruturaCodigoBarrasDF reads from the same path.
HRESULT GravaEstruturasCodigoBarrasDF(const std::vector<_REG_ESTRUTURA_CODIGO_BARRASPS>& estruturas) {
  const std::string diretorio = DiretorioCadastros();
  if (diretorio.empty()) return kFamiliaSemDiretorio;
  return TabelaFamilia(diretorio + kArquivoEstruturasCodigoBarras, sizeof(_REG_ESTRUTURA_CODIGO_BARRASPS))
      .Grava(RegistrosFamilia(estruturas));
}

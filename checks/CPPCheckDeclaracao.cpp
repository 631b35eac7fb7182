/*
 * Runs a check that is described by tables. AbrirArquivos must come before VerificarArquivos: it
 * builds the paths and, for a flat walk, opens the files, while a month walk opens them month by
 * month. Each main record is read, has its fields tested, has its children followed to any depth,
 * and is then sent with its identity line. The field tests depend on members set by the walk,
 * namely the current pass, month, record number and exclusion state. Child levels therefore save
 * and restore the last two around their own work.
 */
#include "checks/CPPCheckDeclaracao.h"

#include <cstring>
#include <set>

#include "foundation/CQVArqEx_.h"
#include "foundation/QVCaminho.h"
#include "foundation/QVChave.h"
#include "foundation/QVData.h"
#include "platform/mfc/CException.h"
#include "platform/win32/codepage.h"

namespace {

constexpr const char* kLeituraRegistro = "Não foi possível ler o registro!"_ansi;

// The little-endian number of a field of 1, 2 or 4 bytes (wider fields: their first 4 bytes).
uint32_t LeNumero(const uint8_t* registro, uint16_t deslocamento, uint16_t tamanho) {
  // Starts at zero, so a narrow field leaves the upper bytes clear and a width of 0 gives 0. The
  // bytes 34 12 with width 2 give 0x1234, or 4660.
  uint8_t bytes[4] = {};
  std::memcpy(bytes, registro + deslocamento, tamanho < 4 ? tamanho : 4);
  return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// Narrows to the field's width first so that its top bit becomes the sign: FF FF with width 2
// reads as 65535 and returns -1.
int32_t LeNumeroComSinal(const uint8_t* registro, uint16_t deslocamento, uint16_t tamanho) {
  const uint32_t numero = LeNumero(registro, deslocamento, tamanho);
  if (tamanho == 1) return static_cast<int8_t>(numero);
  if (tamanho == 2) return static_cast<int16_t>(numero);
  return static_cast<int32_t>(numero);
}

// A text field: its bytes up to the first zero, never past its width.
CString LeTexto(const uint8_t* registro, uint16_t deslocamento, uint16_t tamanho) {
  // A text that fills its field has no closing zero, so the search is bounded by the width.
  const auto* inicio = reinterpret_cast<const char*>(registro + deslocamento);
  return CString(inicio, static_cast<int>(strnlen(inicio, tamanho)));
}

// Looks at the full width, unlike LeNumero, which stops at 4 bytes. A width of 0 counts as zeroed,
// so such a row with kPPSeNaoZero would be skipped for every record.
bool CampoZerado(const uint8_t* registro, const PPCampoCheck& campo) {
  for (uint16_t i = 0; i < campo.tamanho; ++i)
    if (registro[campo.deslocamento + i] != 0) return false;
  return true;
}

}  // namespace

// One declared file with its open state. The record size decides which of the two file objects is
// used: 0 takes the dynamic one, any other size the fixed one with the buffer.
struct CPPCheckDeclarado::Arquivo {
  explicit Arquivo(const PPArquivoCheck& arquivo) : declaracao(arquivo), buffer(arquivo.tamanhoRegistro, 0) {}

  // Refers into the declaration's table instead of copying it, so the tables must outlive the
  // check. Constants at namespace scope do.
  const PPArquivoCheck& declaracao;
  CString caminho;  // the full path, or in a month walk the directory and prefix
  CQVArqEx fixo;
  CQVArqDyn dinamico;
  // Set only after a successful open, so that FecharArquivos leaves alone a dynamic file that
  // could not be opened.
  bool dinamicoAberto = false;
  std::vector<uint8_t> buffer;
};

// Keeps one group of files per pass, in the table's order, so that passagemAtual indexes the
// passes and the files alike. The pointers keep each Arquivo at its address while the lists grow.
CPPCheckDeclarado::CPPCheckDeclarado(const PPDeclaracaoCheck& declaracaoCheck) : declaracao(declaracaoCheck) {
  SetTitulo(declaracao.titulo);
  for (const PPPassagem& passagem : declaracao.passagens) {
    arquivos.emplace_back();
    for (const PPArquivoCheck& arquivo : passagem.arquivos) arquivos.back().push_back(std::make_unique<Arquivo>(arquivo));
  }
}

CPPCheckDeclarado::~CPPCheckDeclarado() { FecharArquivos(); }

// Prepares the paths of all passes. A month walk stops there, since its real file names depend on
// the month. A flat walk opens the files of every pass at once; on the first failure it returns
// false and leaves those already open to FecharArquivos.
bool CPPCheckDeclarado::AbrirArquivos() {
  for (auto& passagem : arquivos)
    for (auto& arquivo : passagem) arquivo->caminho = QVConcatenaCaminho(Diretorio, arquivo->declaracao.nome);
  if (declaracao.percurso == PPPercurso::kMeses) return true;
  // Comes before any file is opened, and PercorreMeses keeps the same order for each month.
  ResolveOperacaoDeixada();
  for (size_t passagem = 0; passagem < arquivos.size(); ++passagem)
    if (!AbreArquivos(passagem)) return false;
  return true;
}

// Files of a month walk are named for the month walked; a flat walk's carry their full path.
bool CPPCheckDeclarado::AbreArquivos(size_t passagem) {
  for (auto& arquivo : arquivos[passagem]) {
    const CString caminho = usMesAno == 0 ? arquivo->caminho : QVNomeArquivoPeriodo(arquivo->caminho, usMesAno);
    const PPArquivoCheck& declarado = arquivo->declaracao;
    // Returns before any attempt to open, without adding a line here, so an absent file simply
    // ends the opening.
    if (declarado.exigeExistencia && !QVTestaExistenciaArquivo(caminho)) return false;
    if (declarado.tamanhoRegistro == 0) {
      if (!AbrirArquivoDinamico(arquivo->dinamico, caminho)) return false;
      arquivo->dinamicoAberto = true;
    } else if (!AbrirArquivo(arquivo->fixo, caminho, arquivo->buffer.data(), declarado.tamanhoRegistro,
                             declarado.verificarZero)) {
      return false;
    }
  }
  return true;
}

// Closes the files of all passes and passes over those already closed, so it can be called again:
// before each month, and once more by the destructor.
void CPPCheckDeclarado::FecharArquivos() {
  for (auto& passagem : arquivos) {
    for (auto& arquivo : passagem) {
      if (arquivo->fixo.EstaAberto()) arquivo->fixo.Fecha();
      if (!arquivo->dinamicoAberto) continue;
      // Cleared before the close, so a close that throws is not tried again on the next call.
      arquivo->dinamicoAberto = false;
      try {
        arquivo->dinamico.Fecha();
      } catch (CException&) {
        // Nothing was written through it: a failed close loses nothing.
      }
    }
  }
}

void CPPCheckDeclarado::VerificarArquivos() {
  // The loop counter is a member because the file lookups further down depend on it. After the
  // loop it is one past the last pass, so GetArquivo and GetArquivoDinamico may be used only
  // during a walk.
  for (passagemAtual = 0; passagemAtual < declaracao.passagens.size(); ++passagemAtual) {
    const PPPassagem& passagem = declaracao.passagens[passagemAtual];
    if (declaracao.percurso == PPPercurso::kMeses)
      PercorreMeses(passagem);
    else
      PercorrePassagem(passagem);
  }
}

// Walks the pass once per month found. The set puts the months in ascending order without
// duplicates, and a month whose files can't all be opened is left out while the others go on.
void CPPCheckDeclarado::PercorreMeses(const PPPassagem& passagem) {
  const CString& primeiro = arquivos[passagemAtual].front()->caminho;
  // The months whose first file exists, from one search of the directory; where the search fails,
  // each month's file is looked for by its name.
  std::set<uint16_t> meses;
  // Anything but 0 means that the search failed, and then each month in the valid range is probed
  // by name.
  if (QVListaMesesArquivo(primeiro, meses) != 0) {
    for (uint16_t mes = kQVMesAnoMinimo; mes <= kQVMesAnoMaximo; ++mes)
      if (QVTestaExistenciaArquivo(QVNomeArquivoPeriodo(primeiro, mes))) meses.insert(mes);
  }
  for (const uint16_t mes : meses) {
    // Must be set before the files are opened, since AbreArquivos builds their names from it. The
    // record keys of ChaveDoMes use it as well.
    usMesAno = mes;
    FecharArquivos();
    ResolveOperacaoDeixada();
    // Clears the previous month's data without resizing, so each buffer keeps the size declared
    // for its file.
    for (auto& arquivo : arquivos[passagemAtual]) std::fill(arquivo->buffer.begin(), arquivo->buffer.end(), 0);
    if (!AbreArquivos(passagemAtual)) continue;
    PercorrePassagem(passagem);
  }
}

// Records are numbered from 1, and the count is taken once, so records added during the walk are
// not visited. An empty file gives no steps.
void CPPCheckDeclarado::PercorrePassagem(const PPPassagem& passagem) {
  const int32_t quantidade = arquivos[passagemAtual].front()->fixo.GetQuantidadeRegistros();
  for (int32_t registro = 1; registro <= quantidade; ++registro)
    VerificaRegistro(passagem, static_cast<uint32_t>(registro));
}

// The order matters: the number and exclusion state are set before the fields are tested, and the
// record is sent last so that the children's lines go out under the same identity.
void CPPCheckDeclarado::VerificaRegistro(const PPPassagem& passagem, uint32_t registro) {
  Arquivo& principal = *arquivos[passagemAtual].front();
  uint8_t* buffer = principal.buffer.data();
  AvancaProgresso();
  // Cleared for every record, so that a failed read tests zeros rather than the record before.
  std::fill(principal.buffer.begin(), principal.buffer.end(), 0);
  // A failed read does not end the record. Its zeroed bytes are still tested, so further lines
  // about empty fields may follow this one.
  if (principal.fixo.Le(registro, buffer) != 0) AdicionaErro(kLeituraRegistro);
  const uint8_t exclusao = passagem.exclusao == kPPSemExclusao ? 0 : buffer[passagem.exclusao];
  // Flag 1 leaves the record without tests, children or identity line. A flag of 2 passes on and
  // is tested as excluded.
  if (passagem.pularExcluido && exclusao == 1) return;
  registroAtual = registro;
  excluidoAtual = exclusao != 0;
  profundidadeFilho = 0;  // whatever a walk cut short by an exception left
  TestaCampos(passagem.campos, buffer, nullptr);
  const CString identidade = Identidade(passagem.identidade, buffer);
  // A pass may give its children a different path text from the identity line. Without one, they
  // carry the identity itself.
  const bool contextoProprio = passagem.contexto.formato != nullptr;
  VerificaFilhos(passagem.filhos, buffer, contextoProprio ? Identidade(passagem.contexto, buffer) : identidade);
  EnviaRegistro(identidade);
}

void CPPCheckDeclarado::VerificaFilhos(const PPTabela<PPNivelFilho>& filhos, const uint8_t* pai,
                                       const CString& contexto, CStringArray* destino) {
  for (const PPNivelFilho& nivel : filhos) VerificaNivel(nivel, pai, contexto, destino);
}

// Reads the reference to a run of consecutive child records from the parent's bytes and visits
// each one. A first number of 100 and a count of 3 visit records 100, 101 and 102.
void CPPCheckDeclarado::VerificaNivel(const PPNivelFilho& nivel, const uint8_t* pai, const CString& contexto,
                                      CStringArray* destino) {
  if ((nivel.chaves & kPPFilhoDispensarExcluido) != 0 && excluidoAtual) return;
  // The condition is a byte of the parent that switches the level on. At 0 the level is passed
  // over without a line, even if its reference is filled.
  if (nivel.condicao != kPPSemCondicao && pai[nivel.condicao] == 0) return;
  const uint32_t primeiro = LeNumero(pai, nivel.deslocamentoPrimeiro, 4);
  const uint32_t quantidade = nivel.deslocamentoQuantidade == kPPReferenciaUnica
                                  ? 1
                                  : LeNumero(pai, static_cast<uint16_t>(nivel.deslocamentoQuantidade), 2);
  const bool semComplemento = nivel.deslocamentoComplemento == kPPSemComplemento;
  const uint32_t complemento =
      semComplemento ? 0 : LeNumero(pai, static_cast<uint16_t>(nivel.deslocamentoComplemento), 2);
  // With kPPFilhoPelaQuantidade the count alone decides whether there are children, so a first
  // number of 0 is not taken as missing.
  const bool semPrimeiro = primeiro == 0 && (nivel.chaves & kPPFilhoPelaQuantidade) == 0;
  if (semPrimeiro || quantidade == 0 || (!semComplemento && complemento == 0)) {
    // All parts at zero means no children, while 0 with a count of 5 means a broken reference. A
    // single reference has a fixed count of 1, so its zero arrives as broken, not as childless.
    ReferenciaIncompleta(nivel, primeiro == 0 && quantidade == 0 && complemento == 0, contexto, destino);
    return;
  }
  // The sum is made in 64 bits so that it can't wrap: 4294967295 + 1 stays above the 32-bit range
  // and is caught by VerificaFilho.
  for (uint32_t i = 0; i < quantidade; ++i)
    VerificaFilho(nivel, uint64_t{primeiro} + i, i, i + 1 == quantidade, contexto, destino);
}

// Chooses the line by the texts the level declares. With textoReferencia, a broken reference is
// reported with its path and a childless one is silent. With textoInconsistencia alone, both are
// reported without the path, except a childless parent on an optional level. With neither text,
// nothing is said.
void CPPCheckDeclarado::ReferenciaIncompleta(const PPNivelFilho& nivel, bool semFilhos, const CString& contexto,
                                             CStringArray* destino) {
  if (nivel.textoReferencia == nullptr) {
    const bool silencioso = semFilhos && (nivel.chaves & kPPFilhoOpcional) != 0;
    if (nivel.textoInconsistencia != nullptr && !silencioso) Lista(destino).Add(nivel.textoInconsistencia);
    return;
  }
  if (!semFilhos) Lista(destino).Add(contexto + nivel.textoReferencia);
}

void CPPCheckDeclarado::VerificaFilho(const PPNivelFilho& nivel, uint64_t numero, uint32_t indice, bool ultimo,
                                      const CString& contextoPai, CStringArray* destino) {
  if ((nivel.chaves & kPPFilhoSemProgresso) == 0) AvancaProgresso();
  Arquivo& arquivo = *arquivos[passagemAtual].at(nivel.arquivo);
  // A record of its own: a nested level, walked from a field of this record or after them, may read
  // the parent's file again. Each depth keeps its buffer from child to child, since a walk reads
  // children by the hundred thousand.
  if (registrosFilhos.size() <= profundidadeFilho) registrosFilhos.emplace_back();
  std::vector<uint8_t>& registro = registrosFilhos[profundidadeFilho++];
  // Sets the buffer to this file's record size and to zeros, as the same depth may have served a
  // file of another size before.
  registro.assign(arquivo.declaracao.tamanhoRegistro, 0);
  const auto registroFilho = static_cast<uint32_t>(numero);
  CStringArray linhas;
  // A number past 32 bits names no record: read as record 0 it would test the header.
  const bool lido = numero <= UINT32_MAX && arquivo.fixo.Le(registroFilho, registro.data()) == 0;
  if (!lido) linhas.Add(nivel.textoLeitura != nullptr ? nivel.textoLeitura : kLeituraRegistro);
  // The tests read these values from members, so they are saved here and put back at the end.
  // Otherwise the parent's identity line would carry the number of its last child.
  const uint32_t registroPai = registroAtual;
  const bool excluidoPai = excluidoAtual;
  const bool ultimoPai = ultimoFilho;
  registroAtual = registroFilho;
  excluidoAtual = nivel.exclusao != kPPSemExclusao && registro[nivel.exclusao] != 0;
  ultimoFilho = ultimo;
  // After a failed read the zeros are tested like a record, unless kPPFilhoLeituraEncerra is set.
  // In that case the child gets the reading line alone, and its nested levels are not followed.
  const bool testar = lido || (nivel.chaves & kPPFilhoLeituraEncerra) == 0;
  if (testar) TestaCampos(nivel.campos, registro.data(), &linhas);
  const bool aninhado = testar && nivel.filhos.size() != 0;
  // The child's context is written only for a line or a nested level, which most children lack.
  if (linhas.GetSize() != 0 || aninhado) {
    CString contexto;
    // The label must suit the flag: by index it takes one integer, counted from 0, and otherwise
    // the parent's path as text followed by the record number. A mismatch would make Format read
    // the wrong arguments.
    if ((nivel.chaves & kPPFilhoPorIndice) != 0)
      contexto.Format(nivel.subRotulo, static_cast<int>(indice));
    else
      contexto.Format(nivel.subRotulo, static_cast<const char*>(contextoPai), static_cast<int>(registroFilho));
    // The child's own lines are added before its nested levels run, so they come first in the
    // report.
    for (int i = 0; i < linhas.GetSize(); ++i) Lista(destino).Add(contexto + nivel.juncao + linhas[i]);
    if (aninhado) VerificaFilhos(nivel.filhos, registro.data(), contexto);
  }
  --profundidadeFilho;
  registroAtual = registroPai;
  excluidoAtual = excluidoPai;
  ultimoFilho = ultimoPai;
}

void CPPCheckDeclarado::TestaCampos(const PPTabela<PPCampoCheck>& campos, const uint8_t* registro,
                                    CStringArray* lista) {
  for (const PPCampoCheck& campo : campos) {
    if ((campo.chaves & kPPSeNaoZero) != 0 && CampoZerado(registro, campo)) continue;
    TestaCampo(campo, registro, lista);
  }
}

// Dispatches one row to its test. The first switch handles rules that need no dispensing or pass
// it on as an argument. The remaining references leave it through the default, are dropped if
// dispensed, and go to the second switch. A new reference rule belongs in the one that fits its
// function's parameters.
void CPPCheckDeclarado::TestaCampo(const PPCampoCheck& campo, const uint8_t* registro, CStringArray* lista) {
  const uint8_t* dados = registro + campo.deslocamento;
  const uint32_t numero = LeNumero(registro, campo.deslocamento, campo.tamanho);
  const auto ponteiro = static_cast<int32_t>(numero);
  const CString rotulo = campo.rotulo != nullptr ? campo.rotulo : "";
  const bool obrigatorio = (campo.chaves & kPPObrigatorio) != 0;
  const bool dispensar = (campo.chaves & kPPDispensarExcluido) != 0 && excluidoAtual;
  // Turns a record number of the walked month into a full key, for rules that look up records by
  // key. A 0 stays 0, so an empty reference still looks empty.
  const uint32_t chave = (campo.chaves & kPPChaveDoMes) != 0 ? ChaveDoMes(numero) : numero;
  switch (campo.regra) {
    case PPRegra::kCodigo:
      // An excluded record gets the reduced code test, unless the row asks for the complete one
      // with kPPCodigoCompleto.
      ValidaCodigo(static_cast<int32_t>(registroAtual), LeTexto(registro, campo.deslocamento, campo.tamanho),
                   excluidoAtual && (campo.chaves & kPPCodigoCompleto) == 0, lista);
      return;
    case PPRegra::kTexto:
      ValidaTexto(LeTexto(registro, campo.deslocamento, campo.tamanho), rotulo, lista);
      return;
    case PPRegra::kFlag: ValidaFlag(dados[0], rotulo, lista); return;
    case PPRegra::kZerosBytes: ValidaZerosBytes(dados, campo.tamanho, rotulo, lista); return;
    case PPRegra::kZerosWords: ValidaZerosWords(dados, campo.tamanho, rotulo, lista); return;
    case PPRegra::kZerosLongs: ValidaZerosLongs(dados, campo.tamanho, rotulo, lista); return;
    case PPRegra::kZerosMoedas: ValidaZerosMoedas(dados, campo.tamanho, rotulo, lista); return;
    case PPRegra::kValor:
      // The choice matters for narrow fields: FF FF with width 2 is 65535 with kPPSemSinal and -1
      // without it.
      ValidaValor((campo.chaves & kPPSemSinal) != 0 ? static_cast<int32_t>(numero)
                                                     : LeNumeroComSinal(registro, campo.deslocamento, campo.tamanho),
                  rotulo,
                  (campo.chaves & kPPNaoZero) != 0, (campo.chaves & kPPNaoNegativo) != 0, lista);
      return;
    case PPRegra::kValorMoeda: {
      CY valor;
      // Copies the full size of CY whatever width the row gives, so the offset must leave that
      // many bytes in the record.
      std::memcpy(&valor, dados, sizeof valor);
      ValidaValorMoeda(valor, rotulo, (campo.chaves & kPPNaoZero) != 0, lista);
      return;
    }
    case PPRegra::kData: ValidaData(static_cast<uint16_t>(numero), rotulo, obrigatorio, lista); return;
    case PPRegra::kHora: ValidaHora(static_cast<uint16_t>(numero), rotulo, lista); return;
    case PPRegra::kMesAno: ValidaMesAno(static_cast<uint16_t>(numero), rotulo, lista); return;
    case PPRegra::kAtivoInativo: ValidaAtivoInativo(dados[0], lista); return;
    case PPRegra::kOperacaoParada: ValidaOperacaoParada(dados[0], lista); return;
    case PPRegra::kIgual:
      // The field is widened without sign before the comparison, so a 2-byte FF FF is 65535 and
      // does not match a value of -1.
      if (numero != static_cast<uint32_t>(campo.valor)) Lista(lista).Add(rotulo);
      return;
    case PPRegra::kDiferente:
      if (numero == static_cast<uint32_t>(campo.valor)) Lista(lista).Add(rotulo);
      return;
    case PPRegra::kReferenciaDinamica:
      ValidaReferenciaDinamica(GetArquivoDinamico(static_cast<size_t>(campo.valor)), ponteiro, rotulo, obrigatorio,
                               lista);
      return;
    case PPRegra::kTipoOP: ValidaTipoOP(ponteiro, dispensar, obrigatorio, lista); return;
    case PPRegra::kSecao: ValidaSecao(ponteiro, dispensar, obrigatorio, lista); return;
    case PPRegra::kRecurso: ValidaRecurso(ponteiro, dispensar, obrigatorio, lista); return;
    case PPRegra::kProcesso: ValidaProcesso(ponteiro, dispensar, obrigatorio, lista); return;
    case PPRegra::kFluxo: ValidaFluxo(ponteiro, dispensar, obrigatorio, lista); return;
    case PPRegra::kFilial: ValidaFilial(ponteiro, dispensar, obrigatorio, lista); return;
    case PPRegra::kProjeto: ValidaProjeto(ponteiro, dispensar, obrigatorio, lista); return;
    case PPRegra::kLocal: ValidaLocal(ponteiro, dispensar, obrigatorio, lista); return;
    case PPRegra::kMensagem: ValidaMensagem(ponteiro, dispensar, obrigatorio, lista); return;
    case PPRegra::kTipoRecurso: ValidaTipoRecurso(ponteiro, dispensar, obrigatorio, lista); return;
    case PPRegra::kFuncao: campo.funcao(*this, registro, lista); return;
    case PPRegra::kDescricao: ValidaDescricao(campo, registro, lista); return;
    // Walks a child level in the middle of the field rows, so its lines appear in their place
    // among them. The path starts empty because, inside a child, the lines land in that child's
    // list and get its path in front there.
    case PPRegra::kNivel: VerificaNivel(*campo.nivel, registro, CString(), lista); return;
    default: break;
  }
  // The references without a dispensing argument of their own are dispensed here.
  if (dispensar) return;
  switch (campo.regra) {
    case PPRegra::kLote: ValidaLote(ponteiro, obrigatorio, lista); return;
    case PPRegra::kVolume: ValidaVolume(ponteiro, obrigatorio, lista); return;
    case PPRegra::kOperacao: ValidaOperacao(ponteiro, obrigatorio, lista); return;
    case PPRegra::kInfSuplementar: ValidaInfSuplementar(ponteiro, obrigatorio, lista); return;
    case PPRegra::kMotivoRefugo: ValidaMotivoRefugo(ponteiro, obrigatorio, lista); return;
    case PPRegra::kPlanoManutencao: ValidaPlanoManutencao(ponteiro, obrigatorio, lista); return;
    case PPRegra::kRequisitante: ValidaRequisitante(ponteiro, obrigatorio, lista); return;
    case PPRegra::kContaGerencial: ValidaContaGerencial(ponteiro, obrigatorio, lista); return;
    case PPRegra::kContaContabil: ValidaContaContabil(ponteiro, static_cast<uint8_t>(campo.valor), lista); return;
    // What the value means depends on the rule: here it is the offset of a second field in the
    // record, in kIgual a number to compare with, and in kReferenciaDinamica a file index.
    case PPRegra::kUnidadeMedida: ValidaUnidadeMedida(ponteiro, registro[campo.valor], obrigatorio, lista); return;
    case PPRegra::kUsuario: ValidaUsuario(ponteiro, lista); return;
    case PPRegra::kMovimento: ValidaMovimento(chave, lista); return;
    case PPRegra::kOP: ValidaOP(chave, obrigatorio, lista); return;
    case PPRegra::kApontamento: ValidaApontamento(chave, obrigatorio, lista); return;
    case PPRegra::kNecessidade: ValidaNecessidade(chave, obrigatorio, lista); return;
    case PPRegra::kProdutoServico: TestaProdutoServico(campo, registro, lista); return;
    default: return;
  }
}

// The row's function translates the one-byte code into text, and an empty text means that the code
// is unknown.
bool CPPCheckDeclarado::ValidaDescricao(const PPCampoCheck& campo, const uint8_t* registro, CStringArray* lista) {
  if (!campo.descricao(static_cast<char>(registro[campo.deslocamento])).IsEmpty()) return true;
  return Falha(Lista(lista), campo.rotulo);
}

// The byte at the row's value offset decides how the position is read: 'P' tests it whole as a
// product, 'S' uses just its code as a service. Any other byte is reported, as the code can't be
// looked up without a type.
void CPPCheckDeclarado::TestaProdutoServico(const PPCampoCheck& campo, const uint8_t* registro, CStringArray* lista) {
  const auto posicao = PPLeCampo<_REG_POSICAO_PRODUTOPS>(registro, campo.deslocamento);
  const auto codigo = static_cast<int32_t>(posicao.lPonteiroProduto);
  const bool obrigatorio = (campo.chaves & kPPObrigatorio) != 0;
  switch (registro[campo.valor]) {
    case 'P': ValidaProduto(codigo, posicao, false, obrigatorio, false, lista); return;
    case 'S': ValidaServico(codigo, obrigatorio, lista); return;
    default: Lista(lista).Add("Tipo produto/serviço inválido!"_ansi); return;
  }
}

// The format's conversions (%s, %i, %d, without flags) take the arguments in order.
CString CPPCheckDeclarado::Identidade(const PPIdentidade& identidade, const uint8_t* registro) const {
  CString texto;
  size_t argumento = 0;
  for (const char* c = identidade.formato; *c != '\0'; ++c) {
    // A lone percent sign at the end of the format is copied as text, which also keeps the loop
    // from stepping past the closing zero.
    if (*c != '%' || c[1] == '\0') {
      texto += *c;
      continue;
    }
    ++c;
    if (*c == '%') {
      texto += '%';
      continue;
    }
    // The conversion letter is not looked at, as the argument's type decides the text. A
    // conversion without an argument left adds nothing.
    if (argumento < identidade.argumentos.size())
      texto += TextoArgumento(identidade.argumentos[argumento++], registro);
  }
  return texto;
}

CString CPPCheckDeclarado::TextoArgumento(const PPArgumentoIdentidade& argumento, const uint8_t* registro) const {
  CString texto;
  switch (argumento.tipo) {
    case PPArgumento::kRegistro: texto.Format("%i", static_cast<int>(registroAtual)); break;
    case PPArgumento::kTexto: texto = LeTexto(registro, argumento.deslocamento, argumento.tamanho); break;
    case PPArgumento::kChave: texto = QVChaveParaTexto(ChaveDoMes(registroAtual)); break;
    case PPArgumento::kData: texto = TextoData(PPLeCampo<uint16_t>(registro, argumento.deslocamento)); break;
    case PPArgumento::kChaveCampo:
      // Builds the key directly from the field, so a 0 is also joined to the month, whereas
      // ChaveDoMes would leave it at 0.
      texto = QVChaveParaTexto(QVMontaChave(usMesAno, LeNumero(registro, argumento.deslocamento, 4)));
      break;
  }
  return texto;
}

// Tests a product position put together from separate parts of the record. Unlike the table rule,
// it passes on the current exclusion state, so it must run while the record concerned is the
// current one.
void CPPCheckDeclarado::ValidaProdutoProprio(const uint8_t* registro, size_t produto, size_t grades,
                                             CStringArray* lista) {
  const _REG_POSICAO_PRODUTOPS posicao = PPLePosicaoProduto(registro, produto, grades);
  ValidaProduto(static_cast<int32_t>(posicao.lPonteiroProduto), posicao, excluidoAtual, true, true, lista);
}

// Works like ValidaProdutoProprio, with the type byte at offset tipo handed on so that the called
// test chooses between product and service.
void CPPCheckDeclarado::ValidaProdutoServicoProprio(const uint8_t* registro, size_t produto, size_t grades,
                                                    size_t tipo, CStringArray* lista) {
  const _REG_POSICAO_PRODUTOPS posicao = PPLePosicaoProduto(registro, produto, grades);
  ValidaProdutoServico(registro[tipo], static_cast<int32_t>(posicao.lPonteiroProduto), posicao, excluidoAtual, true,
                       true, lista);
}

// Record numbers repeat from month to month, so the month is joined to them to tell the records
// apart. Zero is kept as the sign of no reference.
uint32_t CPPCheckDeclarado::ChaveDoMes(uint32_t registro) const {
  return registro == 0 ? 0 : QVMontaChave(usMesAno, registro);
}

// The index is the file's position in the current pass's table, and one outside it throws instead
// of reaching another file.
CQVArqEx& CPPCheckDeclarado::GetArquivo(size_t indice) { return arquivos[passagemAtual].at(indice)->fixo; }

CQVArqDyn& CPPCheckDeclarado::GetArquivoDinamico(size_t indice) {
  return arquivos[passagemAtual].at(indice)->dinamico;
}

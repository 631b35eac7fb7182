/*
 * Builds import files whose contents are known, runs the importers on them and compares the log
 * and the saved records with what was written. GeraArquivoImportacao draws a layout and records,
 * keeps the values as made and may then damage the bytes; Executa saves the layout, runs one
 * importer and takes its log apart. ImportadoresFuzz tells, for each importer, how to make its
 * lines, clear earlier data and check the result. The Exercita methods drive this and also test
 * the field reader, the text file and the converters by themselves. SetUp comes first, because the
 * generated lines name codes that it seeds.
 */
#include "tests/fuzz/ImportacaoFuzz.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "access/PPLiberaRegistro.h"
#include "foundation/CQVCurrencyEx.h"
#include "foundation/CQVMensagem.h"
#include "foundation/QVAritmetica.h"
#include "foundation/QVChave.h"
#include "foundation/QVData.h"
#include "foundation/QVSistema.h"
#include "model/CPPDadosOPProcessoApontamento.h"
#include "platform/com/taskmem.h"
#include "platform/family/base/CadastrosDF.h"
#include "platform/family/base/ProdutoDF.h"
#include "platform/family/comum/ConsultaFamilia.h"
#include "platform/family/estoque/ServidorEstoque.h"
#include "platform/family/salvik/CImportacaoV3.h"
#include "platform/family/salvik/LinhasTexto.h"
#include "platform/win32/codepage.h"
#include "rules/importacao/CArquivoTexto.h"
#include "rules/importacao/CPPImportacaoApontamento.h"
#include "rules/importacao/CPPImportacaoFichaTecnica.h"
#include "rules/importacao/CPPImportacaoRecurso.h"

namespace {

// The importer is given the path of this file alone; Executa looks for its log beside it, under
// the same name with the other extension.
const char kArquivoEntrada[] = "entrada.txt";
const char kArquivoLog[] = "entrada.log";
// The ruler that divides the log. Executa takes what stands before the first one as entries, and
// the check of the production reports takes what follows the second as the copy of the file.
const std::string kTracos(54, '-');
const char kMarcaUtf8[] = "\xEF\xBB\xBF";

// Words of descriptions and details; Windows-1252 accents on purpose (the log turns them to UTF-8).
const std::vector<std::string> kPalavras = {"Prensa", "Tear", "Corte", "Costura", "M\xE1quina", "Bancada", "Forno",
                                            "Linha", "Caldeira", "Acabamento", "Revis\xE3o", "Tinturaria"};

// Gives one to maximo words with single blanks between them, so the text is never empty and never
// begins or ends with a blank that a fixed-width field would lose.
std::string Palavras(Fuzz& fuzz, uint32_t maximo) {
  std::string texto;
  for (uint32_t vezes = fuzz.Entre(1, maximo); vezes > 0; --vezes) {
    if (!texto.empty()) texto += ' ';
    texto += fuzz.Escolhe(kPalavras);
  }
  return texto;
}

// Leading zeros are possible, so callers that need a number's first digit to count put it in front
// themselves, as GeraNumero does. Zero digits give an empty text.
std::string Digitos(Fuzz& fuzz, uint32_t quantos) {
  std::string digitos;
  for (uint32_t i = 0; i < quantos; ++i) digitos += static_cast<char>('0' + fuzz.Numero(10));
  return digitos;
}

// A record number in base 36, for codes that stay unique in a run and short.
std::string Base36(int numero) {
  // The digits come out lowest first and each goes in front of the others: 37 leaves 1, then 1,
  // and gives "11". The loop tests at its end so that 0 gives "0" and not an empty text. The
  // number must not be negative.
  std::string texto;
  do {
    const int digito = numero % 36;
    texto.insert(texto.begin(), static_cast<char>(digito < 10 ? '0' + digito : 'A' + digito - 10));
    numero /= 36;
  } while (numero > 0);
  return texto;
}

// The layout's place for a line of a letter: the fields of that letter.
std::vector<const CampoLeiaute*> CamposDaLetra(const LeiauteImportacao& leiaute, char letra) {
  // The pointers lead into leiaute.campos, in the layout's order; they hold as long as the layout
  // lives and its list is not changed.
  std::vector<const CampoLeiaute*> campos;
  for (const CampoLeiaute& campo : leiaute.campos)
    if (campo.letra == letra) campos.push_back(&campo);
  return campos;
}

std::string LeArquivo(const std::string& caminho) {
  // Binary mode keeps CR and LF as they are in the file. A file that cannot be opened reads as an
  // empty text, which is how Executa sees a run that left no log.
  std::ifstream arquivo(caminho, std::ios::binary);
  std::ostringstream conteudo;
  conteudo << arquivo.rdbuf();
  return conteudo.str();
}

// Line-level damage to a file that was valid.
std::string DanificaLinhas(Fuzz& fuzz, std::string bytes, const LeiauteImportacao& leiaute,
                           const std::vector<char>& letras) {
  // Each line keeps its own LF, so joining the pieces again gives the same bytes, and damage to
  // one line can also remove its end. Text after the last LF becomes a line of its own; a file
  // that ends in LF gets no extra empty one.
  std::vector<std::string> linhas;
  for (size_t inicio = 0; inicio <= bytes.size();) {
    const size_t fim = bytes.find('\n', inicio);
    if (fim == std::string::npos) {
      if (inicio < bytes.size()) linhas.push_back(bytes.substr(inicio));
      break;
    }
    linhas.push_back(bytes.substr(inicio, fim - inicio + 1));
    inicio = fim + 1;
  }
  // An empty file has no line to damage, and the draws below need at least one to choose from.
  if (linhas.empty()) return fuzz.Aleatorios(fuzz.Entre(1, 64));
  // One to three kinds of damage follow one another on the same list, so a later one may strike a
  // line that an earlier one has doubled or cut. The list keeps at least one line throughout.
  for (uint32_t vezes = fuzz.Entre(1, 3); vezes > 0; --vezes) {
    const uint32_t i = fuzz.Numero(static_cast<uint32_t>(linhas.size()));
    std::string& linha = linhas[i];
    switch (fuzz.Numero(7)) {
      case 0:  // cut mid-line, and the file with it
        // The new length runs from 0 to the whole line. The lines after it are dropped, so the
        // file ends where this one was cut.
        linha.resize(fuzz.Numero(static_cast<uint32_t>(linha.size()) + 1));
        linhas.resize(i + 1);
        break;
      case 1:  // doubled
        // The line passed in is an element of the same vector, which insert has to allow for. The
        // reference linha is no longer valid afterwards and must not be used again in this round.
        linhas.insert(linhas.begin() + i, linha);
        break;
      case 2:  // re-separated: other separators, or the fixed columns shifted
        if (leiaute.delimitado) {
          const char outro = fuzz.Escolhe(std::vector<char>{',', '\t', '|', ' ', ';'});
          // The drawn character can be the separator in use, and then this step leaves the line as
          // it was. The extra separator below, added half of the time, moves the cells after it
          // one column on.
          std::replace(linha.begin(), linha.end(), leiaute.separador, outro);
          if (fuzz.Chance(2)) linha.insert(fuzz.Numero(static_cast<uint32_t>(linha.size()) + 1), 1, leiaute.separador);
        } else {
          // One to three blanks move everything behind them to the right, so the fixed fields from
          // there on are read from the wrong columns.
          linha.insert(fuzz.Numero(static_cast<uint32_t>(linha.size()) + 1), std::string(fuzz.Entre(1, 3), ' '));
        }
        break;
      case 3:  // random bytes inside
        linha.insert(fuzz.Numero(static_cast<uint32_t>(linha.size()) + 1), fuzz.Aleatorios(fuzz.Entre(1, 8)));
        break;
      case 4: {  // the letter swapped for another kind's, or one that no kind has
        const char nova = fuzz.Chance(3) ? static_cast<char>(fuzz.Entre('A', 'Z')) : fuzz.Escolhe(letras);
        const size_t onde = linha.find_first_not_of(" \t");
        if (onde != std::string::npos) linha[onde] = nova;
        break;
      }
      case 5:  // two lines run together
        // Without its LF, and the CR before it, the line runs straight into the next one when the
        // pieces are joined. On the last line it merely removes the end of the file's last line.
        if (!linha.empty() && linha.back() == '\n') linha.pop_back();
        if (!linha.empty() && linha.back() == '\r') linha.pop_back();
        break;
      default:  // a number of the line pushed to an edge
        linha = fuzz.TrocaNumero(std::move(linha));
    }
  }
  std::string danificado;
  for (const std::string& linha : linhas) danificado += linha;
  return danificado;
}

// ---- The importers --------------------------------------------------------------------------------

// The test importer of the converters: every slot empty.
class ImportadorConversores : public CPPImportacaoV3 {
 public:
  // The function "TST" is the one under which ExercitaConversores saves its layout; the two have
  // to stay the same.
  void InicializaImportacao(CString empresa, WORD usuario, long sessao) override {
    SetTitulo("Conversores");
    SetFuncao("TST");
    Inicializa(empresa, usuario, sessao);
  }
  void TrataLinha() override {}
  void IniciaRegistro() override { SetSemRegistro(true); }
  void FinalizaRegistro() override {}
  void GravaRegistros() override {}
};

// The library's run as a reader of fields.
class LeitorFuzz : public CImportacaoV3 {
 public:
  using CImportacaoV3::SetArquivo;
  using CImportacaoV3::SetFormato;
};

}  // namespace

// ---- Numbers ----------------------------------------------------------------------------------------

std::string NumeroFuzz::Texto(char separadorDecimal) const {
  // A number without a fraction gets no separator at all. The sign goes before a zero too, so
  // texts such as "-0" and "-0,5" are among those the readers meet.
  std::string texto = negativo ? "-" : "";
  texto += inteiro;
  if (!fracao.empty()) texto += separadorDecimal + fracao;
  return texto;
}

int64_t NumeroFuzz::Escalado(int casas) const {
  // Scales on the digits, so no binary fraction can blur the expected value. 12.345 to 2 places
  // takes "12" and "34", and the next digit, 5, rounds 1234 up to 1235; to 4 places a zero is
  // added and it gives 123450. The sign comes last, so halves round away from zero: -12.345 gives
  // -1235. The longest numbers made here have 9 and 8 digits, and 17 digits fit in 64 bits.
  std::string digitos = inteiro + fracao.substr(0, std::min<size_t>(fracao.size(), casas));
  digitos.append(casas - std::min<size_t>(fracao.size(), casas), '0');
  int64_t valor = std::strtoll(digitos.c_str(), nullptr, 10);
  if (fracao.size() > static_cast<size_t>(casas) && fracao[casas] >= '5') ++valor;
  return negativo ? -valor : valor;
}

NumeroFuzz GeraNumero(Fuzz& fuzz, int maximoInteiro, int maximoFracao, bool comSinal) {
  NumeroFuzz numero;
  numero.negativo = comSinal && fuzz.Chance(3);
  const uint32_t tamanho = fuzz.Entre(1, maximoInteiro);
  // The first digit is 1 to 9, so the number has no leading zeros and as many digits as were
  // drawn. maximoInteiro must be at least 1.
  numero.inteiro = std::to_string(1 + fuzz.Numero(9)) + Digitos(fuzz, tamanho - 1);
  // One number in five gets a zero before the separator; with no fraction, or one of zeros, the
  // whole value is then zero.
  if (fuzz.Chance(5)) numero.inteiro = "0";
  // A maximoFracao of 0 asks for whole numbers. Otherwise a third of them are left without a
  // fraction, and a fraction may end in zeros.
  if (maximoFracao > 0 && !fuzz.Chance(3)) numero.fracao = Digitos(fuzz, fuzz.Entre(1, maximoFracao));
  return numero;
}

// ---- Files ------------------------------------------------------------------------------------------

LeiauteImportacao LeiauteFuzz(Fuzz& fuzz, const std::string& nome, const std::vector<TipoLinhaFuzz>& tipos) {
  LeiauteImportacao leiaute;
  leiaute.nome = nome;
  // Two layouts in three are delimited, the others have fixed columns. Separator, decimal
  // separator and the letter's place are drawn apart, so each test meets many combinations of
  // them.
  leiaute.delimitado = !fuzz.Chance(3);
  leiaute.separador = fuzz.Chance(4) ? '\t' : ';';
  leiaute.separadorDecimal = fuzz.Chance(3) ? '.' : ',';
  // In a fixed layout the letter stays in position 1, because the first field is placed at
  // position 2 below.
  leiaute.posicaoLetra = leiaute.delimitado ? static_cast<int>(fuzz.Entre(1, 2)) : 1;
  for (const TipoLinhaFuzz& tipo : tipos) {
    int coluna = 1;
    int inicio = 2;
    for (const CampoFuzz& campo : tipo.campos) {
      // A delimited field steps over the letter's column: with the letter in column 2 the fields
      // take columns 1, 3, 4 and so on.
      if (coluna == leiaute.posicaoLetra) ++coluna;
      CampoLeiaute lugar;
      lugar.numero = campo.numero;
      lugar.letra = tipo.letra;
      lugar.nome = campo.nome;
      // The same member holds a column number in a delimited layout and a starting position,
      // counted from 1, in a fixed one. Widths of 10 and 50 put the first three fields at
      // positions 2, 12 and 62. A delimited field gets width 0.
      lugar.coluna = leiaute.delimitado ? coluna++ : inicio;
      lugar.largura = leiaute.delimitado ? 0 : campo.largura;
      inicio += campo.largura;
      leiaute.campos.push_back(lugar);
    }
  }
  return leiaute;
}

std::string LinhaNoLeiaute(const LeiauteImportacao& leiaute, char letra, const TextosLinha& textos) {
  const std::vector<const CampoLeiaute*> campos = CamposDaLetra(leiaute, letra);
  // A field without a text is written empty or blank. Generators can therefore leave out fields
  // that they do not use, and a line of a foreign kind can be written with no texts at all.
  auto texto = [&](WORD numero) {
    const auto onde = textos.find(numero);
    return onde == textos.end() ? std::string() : onde->second;
  };
  if (leiaute.delimitado) {
    // The line reaches as far as its last field, or to the letter where that lies further. Columns
    // count from 1 and cells from 0, hence the subtractions below.
    int colunas = leiaute.posicaoLetra;
    for (const CampoLeiaute* campo : campos) colunas = std::max(colunas, campo->coluna);
    std::vector<std::string> celulas(colunas);
    celulas[leiaute.posicaoLetra - 1] = std::string(1, letra);
    for (const CampoLeiaute* campo : campos) celulas[campo->coluna - 1] = texto(campo->numero);
    std::string linha;
    for (size_t i = 0; i < celulas.size(); ++i) linha += (i ? std::string(1, leiaute.separador) : "") + celulas[i];
    return linha;
  }
  std::string linha(1, letra);
  for (const CampoLeiaute* campo : campos) {
    std::string valor = texto(campo->numero);
    // Whatever consists of digits, signs and separators is filled with zeros on the left, the rest
    // with blanks on the right. A date holds '/' and so counts as text. An empty value becomes all
    // blanks.
    const bool numerico = !valor.empty() && valor.find_first_not_of("-0123456789.,") == std::string::npos;
    const size_t largura = static_cast<size_t>(campo->largura);
    if (valor.size() < largura) {
      if (numerico) {
        // The zeros go behind the sign: "-12" in a width of 6 becomes "-00012".
        const size_t sinal = valor[0] == '-' ? 1 : 0;
        valor.insert(sinal, largura - valor.size(), '0');
      } else {
        valor.append(largura - valor.size(), ' ');
      }
    }
    // Brings the line to the field's first position; columns count from 1, so position 12 needs 11
    // characters before it. A value longer than its field is cut on the next line, so that it
    // cannot push the following fields along.
    linha.resize(static_cast<size_t>(campo->coluna) - 1, ' ');
    linha += valor.substr(0, largura);
  }
  return linha;
}

ArquivoFuzz GeraArquivoImportacao(Fuzz& fuzz, const ImportadorFuzz& importador,
                                  const std::vector<ImportadorFuzz>& outros, int maximoRegistros, int& contador) {
  ArquivoFuzz arquivo;
  // Advances the index before anything is drawn, so that the description of this file names the
  // right input.
  fuzz.NovaEntrada();
  arquivo.leiaute = LeiauteFuzz(fuzz, "FUZZ", importador.tipos);
  auto tipo = [&](char letra) -> const TipoLinhaFuzz& {
    for (const TipoLinhaFuzz& t : importador.tipos)
      if (t.letra == letra) return t;
    return importador.tipos.front();
  };
  const std::string fimLinha = fuzz.Chance(2) ? "\r\n" : "\n";
  // Drawn here but applied once the text is complete, since the mark changes the encoding of the
  // whole file.
  const bool marca = fuzz.Chance(5);
  // The literal is in two parts because a hexadecimal escape takes in all the hexadecimal digits
  // that follow: in one piece, the 'a' after \xE7 would become part of it. The leading '*' makes
  // it a comment line.
  if (fuzz.Chance(4)) arquivo.bytes += "* cabe\xE7" "alho" + fimLinha;
  for (uint32_t r = fuzz.Entre(1, maximoRegistros); r > 0; --r) {
    // The counter belongs to the caller and goes on from file to file, so codes built from it do
    // not come back in a later file of the same run.
    const int numero = contador++;
    RegistroFuzz registro;
    for (char letra : importador.registro(fuzz)) {
      LinhaFuzz linha{letra, tipo(letra).gera(fuzz, numero)};
      // The record keeps its numbers with '.', as the checks expect them. The copy alone gets the
      // layout's decimal separator.
      TextosLinha escritos = linha.textos;
      // Fields not marked as decimal keep their dots: the account code "3.01" must not turn into
      // "3,01".
      for (const CampoFuzz& campo : tipo(letra).campos)
        if (campo.decimal && escritos.count(campo.numero))
          std::replace(escritos[campo.numero].begin(), escritos[campo.numero].end(), '.',
                       arquivo.leiaute.separadorDecimal);
      arquivo.bytes += LinhaNoLeiaute(arquivo.leiaute, letra, escritos) + fimLinha;
      registro.push_back(std::move(linha));
      // After one line in eight comes an empty line or a comment, also between the lines of one
      // record; neither may end the record or add to it.
      if (fuzz.Chance(8)) arquivo.bytes += fuzz.Chance(2) ? fimLinha : "*" + Palavras(fuzz, 3) + fimLinha;
    }
    arquivo.registros.push_back(std::move(registro));
    // A line of another importer's kind, which this importer ignores: in its letter's place of this
    // layout it reads as a letter this importer does not know.
    if (fuzz.Chance(10) && !outros.empty()) {
      const ImportadorFuzz& outro = fuzz.Escolhe(outros);
      const TipoLinhaFuzz& estranho = fuzz.Escolhe(outro.tipos);
      // The line is added when no kind of this importer uses its letter. With a shared letter it
      // would count as a line of this importer, and a file called intact would hold a faulty one.
      bool conhecida = false;
      for (const TipoLinhaFuzz& t : importador.tipos) conhecida |= t.letra == estranho.letra;
      if (!conhecida) arquivo.bytes += LinhaNoLeiaute(arquivo.leiaute, estranho.letra, {}) + fimLinha;
    }
  }
  // Without the last line's end (delimited only: the library trims what follows the last LF, and a
  // fixed line that ends in blank fields then no longer holds them and is rejected).
  if (arquivo.leiaute.delimitado && fuzz.Chance(4) && arquivo.bytes.size() >= fimLinha.size())
    arquivo.bytes.resize(arquivo.bytes.size() - fimLinha.size());
  // Behind a byte-order mark the text is UTF-8.
  if (marca) arquivo.bytes = kMarcaUtf8 + Utf8FromAnsi(arquivo.bytes);

  // A third of the files stay as made, and the importer must accept them in full. From here on
  // intacto is false, even if the damage happens to leave the bytes unchanged.
  if (fuzz.Chance(3)) return arquivo;
  arquivo.intacto = false;
  // The letters of all importers, so that a swap can give a line another kind of the same importer
  // or one from elsewhere.
  std::vector<char> letras;
  for (const TipoLinhaFuzz& t : importador.tipos) letras.push_back(t.letra);
  for (const ImportadorFuzz& outro : outros)
    for (const TipoLinhaFuzz& t : outro.tipos) letras.push_back(t.letra);
  arquivo.bytes = DanificaLinhas(fuzz, std::move(arquivo.bytes), arquivo.leiaute, letras);
  if (fuzz.Chance(4)) arquivo.bytes = fuzz.Muta(std::move(arquivo.bytes), {";", "\t", "\r\n", "\n", kMarcaUtf8, "*",
                                                                            "\xC3", "\xFF", "-", ",", "."},
                                                arquivo.bytes.size() + 64);
  return arquivo;
}

// ---- The company ------------------------------------------------------------------------------------

void ImportacaoFuzz::SetUp() {
  // A fatal failure inside the base's SetUp returns from that function alone; the macro makes this
  // one stop as well.
  ASSERT_NO_FATAL_FAILURE(EmpresaApontamentos::SetUp());
  const std::string e = Instalacao::kEmpresa;
  // The module's own catalogue: the log's message texts, and 27 to tell a refused save.
  Instalacao& instalacao = empresa_.GetInstalacao();
  instalacao.GravaCatalogo(LeArquivo(QV_CATALOGO_PATH));
  ASSERT_NO_FATAL_FAILURE(SemeiaFilialComCodigo("01"));
  auto conta = Zerado<_RegContaPS>();
  // The resource lines name this account as "3.01", and their check expects the saved pointer to
  // be 1, the number given here.
  conta.lIndCon = 1;
  Texto(conta.szCodigoUsado, "3.01");
  Texto(conta.szNome, "Produ\xE7\xE3o");
  ASSERT_EQ(GravaContasDF(e, 'G', {conta}), S_OK);
  for (const char* codigo : {"S1", "S2"}) {
    auto secao = Zerado<_REG_PP_SECAOPS>();
    Texto(secao.szCodigo, codigo);
    Texto(secao.szDescricao, "Se\xE7\xE3o");
    secao.lPonteiroCalendario = 1;
    uint32_t ponteiro = 0;
    ASSERT_EQ(hub_.GetISecao()->Grava(0, secao, &ponteiro), S_OK);
  }
  // The kind serves as index into tipoRecurso_, where the check of the resources looks up the
  // pointer for "TR1" or "TR2".
  for (uint8_t tipo : {1, 2}) {
    auto registro = Zerado<_REG_PP_TIPO_RECURSOPS>();
    Texto(registro.szCodigo, "TR" + std::to_string(tipo));
    Texto(registro.szDescricao, "Tipo de recurso");
    registro.cTipo = tipo;
    ASSERT_EQ(hub_.GetITipoRecurso()->Grava(0, registro, &tipoRecurso_[tipo]), S_OK);
  }

  // What sheets name: codes, units and storage groups on EmpresaRegras' products and locations.
  const std::string df = instalacao.dir().windows_path() + "empresas\\TESTE\\DF\\";
  // The table is read, changed and written back whole, so the products not named here keep their
  // records. CAMISA has no stock decimals and TECIDO has 3; the quantities in the sheets' input
  // lines and the values expected from them depend on that.
  std::vector<_REG_PRODUTOPS> produtos;
  ASSERT_EQ(LeTabelaFamilia(df, "PRODUTOS.DAT", produtos), S_OK);
  for (_REG_PRODUTOPS& produto : produtos) {
    if (produto.lPonteiroProduto == kProdutoComGrades) {
      Texto(produto.szCodigo, "CAMISA");
      produto.iPonteiroUnidadeMedidaEstoque = 1;
      produto.cQuantidadeCasasDecimaisEstoque = 0;
    } else if (produto.lPonteiroProduto == kProdutoSemGrade) {
      Texto(produto.szCodigo, "TECIDO");
      produto.iPonteiroUnidadeMedidaEstoque = 2;
      produto.cQuantidadeCasasDecimaisEstoque = 3;
    }
  }
  ASSERT_EQ(SemeiaTabelaFamilia(e, "DF", "PRODUTOS.DAT", sizeof(_REG_PRODUTOPS), RegistrosFamilia(produtos)), S_OK);
  std::vector<_REG_SERVICOSPS> servicos;
  ASSERT_EQ(LeTabelaFamilia(df, "SERVICOS.DAT", servicos), S_OK);
  // The next step gives the code COSTURA to the first record, so there has to be exactly one
  // service for the sheets to find the intended one.
  ASSERT_EQ(servicos.size(), 1u);
  Texto(servicos[0].szCodigo, "COSTURA");
  ASSERT_EQ(SemeiaTabelaFamilia(e, "DF", "SERVICOS.DAT", sizeof(_REG_SERVICOSPS), RegistrosFamilia(servicos)), S_OK);
  std::vector<_REG_UNIDADES_MEDIDAPS> unidades(2, Zerado<_REG_UNIDADES_MEDIDAPS>());
  Texto(unidades[0].szCodigo, "UN");
  Texto(unidades[1].szCodigo, "KG");
  unidades[1].cCasasDecimais = 3;
  ASSERT_EQ(SemeiaTabelaFamilia(e, "DF", "UNIDPROD.DAT", sizeof(_REG_UNIDADES_MEDIDAPS), RegistrosFamilia(unidades)),
            S_OK);
  // A location's storage group is its classification up to the first '.'.
  // The inventory's tables are seeded whole: the ones not changed here are read back first.
  CadastroEstoqueES estoque;
  const std::string es = instalacao.dir().windows_path() + "empresas\\TESTE\\ES\\";
  ASSERT_EQ(LeTabelaFamilia(es, "LOCAIS.DAT", estoque.locais), S_OK);
  ASSERT_EQ(LeTabelaFamilia(es, "MESTRE.DAT", estoque.mestre), S_OK);
  ASSERT_EQ(LeTabelaFamilia(es, "GRADES.DAT", estoque.grades), S_OK);
  // All locations get the classification "12.1", which puts them in the storage group "12" added
  // below.
  for (LocalES& local : estoque.locais) Texto(local.regLocal.szClassificacao, "12.1");
  auto grupo = Zerado<_REG_ES_GRUPO_ARMAZENAGEMPS>();
  Texto(grupo.szCodigo, "12");
  grupo.iPonteiroFilial = kFilial;
  estoque.grupos.push_back(grupo);
  ASSERT_EQ(GravaCadastroEstoqueES(e, estoque), S_OK);
}

std::string ImportacaoFuzz::ArquivosGravados(const std::vector<std::string>& prefixos) const {
  std::string bytes;
  const std::string pp =
      const_cast<EmpresaTeste&>(empresa_).GetInstalacao().dir().path() + "/empresas/TESTE/PP";
  // A set, because a directory is listed in no particular order and a name may match two prefixes.
  // Sorted names without repeats make the result comparable before and after a run.
  std::set<std::string> nomes;
  for (const auto& arquivo : std::filesystem::directory_iterator(pp)) {
    std::string nome = arquivo.path().filename().string();
    std::string maiusculo = nome;
    for (char& ch : maiusculo) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    for (const std::string& prefixo : prefixos)
      if (maiusculo.rfind(prefixo, 0) == 0) nomes.insert(nome);
  }
  // The name goes in along with the contents, so a file created, removed or renamed shows as a
  // difference even when it is empty.
  for (const std::string& nome : nomes) bytes += nome + "\n" + LeArquivo(pp + "/" + nome);
  return bytes;
}

std::string ImportacaoFuzz::GravaEntrada(const std::string& bytes) const {
  const TempDir& dir = const_cast<EmpresaTeste&>(empresa_).GetInstalacao().dir();
  dir.Write(kArquivoEntrada, bytes);
  // The log of the previous run must go: a run that logs nothing would otherwise be judged by old
  // entries. Removing a file that does not exist is no error.
  std::filesystem::remove(dir.path() + "/" + kArquivoLog);
  return dir.windows_path() + kArquivoEntrada;
}

ExecucaoImportacao ImportacaoFuzz::Executa(CPPImportacaoV3& importador, const std::string& funcao,
                                           const LeiauteImportacao& leiaute, const std::string& bytes) {
  // The layout is saved before the importer starts, under the importer's function, and SetFormato
  // then picks it by name. Each input has a layout of its own, so the one saved for the input
  // before would not fit the bytes.
  EXPECT_TRUE(GravaLeiauteImportacao(Instalacao::kEmpresa, "PP", funcao, leiaute));
  importador.SetArquivo(GravaEntrada(bytes).c_str());
  importador.SetFormato(leiaute.nome.c_str());
  importador.SetAbreLog(false);
  ExecucaoImportacao execucao;
  execucao.resultado = importador.ExecutaImportacao();
  execucao.deuErro = importador.GetDeuErro();
  execucao.linhas = importador.GetNumeroLinhas();
  execucao.log = LeArquivo(empresa_.GetInstalacao().dir().path() + "/" + kArquivoLog);
  std::string texto = execucao.log;
  // The log's byte-order mark would otherwise stick to the first entry and hide its "Linha".
  if (texto.rfind(kMarcaUtf8, 0) == 0) texto.erase(0, 3);
  std::istringstream linhas(texto);
  // Collects the entries up to the first ruler, without CRs and empty lines. With no log the loop
  // does not run and the list stays empty, as ConfereExecucao expects of a run without errors.
  for (std::string linha; std::getline(linhas, linha);) {
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    if (linha == kTracos) break;  // the copy of the file follows
    if (!linha.empty()) execucao.entradas.push_back(linha);
  }
  return execucao;
}

void ImportacaoFuzz::ConfereExecucao(const ExecucaoImportacao& execucao, const std::string& contexto) {
  // Holds for any bytes, damaged or not: the result is 1 exactly when no error was flagged, and an
  // error is flagged exactly when the log has entries. Another result is fatal, since the checks
  // that follow tell 0 and 1 apart.
  ASSERT_TRUE(execucao.resultado == 0 || execucao.resultado == 1) << execucao.resultado << "\n" << contexto;
  EXPECT_EQ(execucao.resultado == 1, !execucao.deuErro) << contexto;
  EXPECT_EQ(execucao.deuErro, !execucao.entradas.empty()) << execucao.log << "\n" << contexto;
  for (const std::string& entrada : execucao.entradas) {
    int linha = 0;
    int lidos = 0;
    // sscanf does not count %n among its results, so 1 says no more than that the number was read.
    // lidos becomes positive only once the colon has matched too: "Linha 12 x" gives 1 but leaves
    // it at 0.
    const bool comLinha = std::sscanf(entrada.c_str(), "Linha %d: %n", &linha, &lidos) == 1 && lidos > 0;
    EXPECT_TRUE(comLinha && linha >= 1 && linha <= execucao.linhas)
        << "entry \"" << entrada << "\" of a file of " << execucao.linhas << " lines\n"
        << contexto;
  }
}

std::vector<ImportadorFuzz> ImportacaoFuzz::ImportadoresFuzz() {
  // Several functions in the table capture this, so the table must not outlive the test object.
  // ExercitaImportadores goes through it in the order of the push_back calls.
  std::vector<ImportadorFuzz> tabela;

  // Resources: one 'R' line a record, fields 1 to 13.
  ImportadorFuzz recursos;
  recursos.nome = "resources";
  recursos.funcao = "REC";
  recursos.tipos = {{'R',
                     {{1, "C\xF3" "digo", 10},
                      {2, "Descri\xE7\xE3o", 50},
                      {3, "Filial", 2},
                      {4, "Tipo", 3},
                      {5, "Se\xE7\xE3o", 2},
                      {6, "Setup", 16, true},
                      {7, "Custo", 20, true},
                      {8, "Centro de custos", 4},
                      {9, "Capacidade", 16, true},
                      {10, "Efici\xEAncia", 8, true},
                      {11, "Detalhe", 40},
                      {12, "Ativo", 1},
                      {13, "Tipo de recurso", 3}},
                     [](Fuzz& fuzz, int registro) {
                       const int tipo = static_cast<int>(fuzz.Entre(1, 2));
                       TextosLinha textos;
                       // Codes differing in case are other resources: some lower case ones too.
                       textos[1] = (fuzz.Chance(4) ? "z" : "Z") + Base36(registro);
                       textos[2] = Palavras(fuzz, 3);
                       textos[3] = "01";
                       // One line in four names the other kind: with tipo 1 it says "2" beside
                       // "TR1", and the check still expects 1.
                       textos[4] = std::to_string(fuzz.Chance(4) ? 3 - tipo : tipo);  // the type's kind wins
                       textos[5] = fuzz.Chance(2) ? "S1" : "S2";
                       // A resource of kind 1 leaves its setup empty, which the check takes as
                       // zero.
                       textos[6] = tipo == 2 ? GeraNumero(fuzz, 5, 4, false).Texto('.') : "";
                       textos[7] = GeraNumero(fuzz, 6, 8, false).Texto('.');
                       textos[8] = fuzz.Chance(2) ? "3.01" : "";
                       textos[9] = GeraNumero(fuzz, 6, 4, false).Texto('.');
                       textos[10] = GeraNumero(fuzz, 3, 2, false).Texto('.');
                       textos[11] = fuzz.Chance(2) ? Palavras(fuzz, 4) : "";
                       textos[12] = fuzz.Escolhe(std::vector<std::string>{"S", "N", "s", "n"});
                       textos[13] = "TR" + std::to_string(tipo);
                       return textos;
                     }}};
  recursos.registro = [](Fuzz&) { return std::vector<char>{'R'}; };
  recursos.cria = [] {
    auto importador = std::make_unique<CPPImportacaoRecurso>();
    importador->InicializaImportacao(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
    return std::unique_ptr<CPPImportacaoV3>(std::move(importador));
  };
  recursos.gravados = [this] { return ArquivosGravados({"PPREC", "PPRCH"}); };
  recursos.confere = [this](const std::vector<RegistroFuzz>& registros, const std::string& contexto) {
    for (const RegistroFuzz& registro : registros) {
      // A resource's record is a single line, so its first line holds all the values.
      const TextosLinha& t = registro.front().textos;
      int32_t ponteiro = 0;
      ASSERT_EQ(hub_.ExisteRecurso(t.at(1).c_str(), ponteiro), S_OK) << t.at(1) << "\n" << contexto;
      ASSERT_NE(ponteiro, 0) << t.at(1) << "\n" << contexto;
      CPPDadosRecurso lido;
      ASSERT_EQ(hub_.LeRecurso(ponteiro, &lido, 0), S_OK) << contexto;
      // Rebuilds the number from the text as made and scales it like GeraNumero's own values. No
      // sign is handled, because the resource lines are made without one.
      auto numero = [&](WORD campo, int casas) {
        NumeroFuzz n;
        const std::string& texto = t.at(campo);
        if (texto.empty()) return int64_t{0};
        const size_t ponto = texto.find('.');
        n.inteiro = texto.substr(0, ponto);
        if (ponto != std::string::npos) n.fracao = texto.substr(ponto + 1);
        return n.Escalado(casas);
      };
      const int tipo = t.at(13) == "TR2" ? 2 : 1;
      EXPECT_EQ(std::string(lido.GetDescricao()), t.at(2)) << contexto;
      EXPECT_EQ(lido.GetPonteiroFilial(), kFilial) << contexto;
      EXPECT_NE(lido.GetPonteiroSecao(), 0u) << contexto;
      EXPECT_EQ(lido.GetPonteiroCentroCustos(), t.at(8).empty() ? 0u : 1u) << contexto;
      EXPECT_EQ(lido.GetPonteiroTipoRecurso(), tipoRecurso_[tipo]) << contexto;
      EXPECT_EQ(lido.GetTipo(), tipo) << contexto;
      EXPECT_EQ(lido.GetSetup().int64, numero(6, 4)) << t.at(6) << "\n" << contexto;
      EXPECT_EQ(lido.Getv8Custo().int64, numero(7, 8)) << t.at(7) << "\n" << contexto;
      EXPECT_EQ(lido.GetCapacidade().int64, numero(9, 4)) << t.at(9) << "\n" << contexto;
      // The text has at most 2 decimals and the saved value carries 4: "87.5" gives 8750, times
      // 100 is 875000.
      EXPECT_EQ(lido.GetPercEficiencia().int64, numero(10, 2) * 100) << t.at(10) << "\n" << contexto;
      EXPECT_EQ(lido.GetAtivo(), t.at(12) == "S" || t.at(12) == "s" ? 'A' : 'I') << contexto;
    }
  };
  tabela.push_back(std::move(recursos));
  tabela.push_back(ImportadorFichas());
  tabela.push_back(ImportadorApontamentos());
  return tabela;
}

// Technical sheets: a 'G' line, then a process ('P') and its inputs ('I') and tolerances ('T') in
// any order. A sheet's key (what it makes, grade items, collection) comes from
// its record number: 22 keys, so the few sheets of one file never share one; earlier inputs' sheets
// are removed before each input (limpa), since a key saved before is refused.
ImportadorFuzz ImportacaoFuzz::ImportadorFichas() {
  struct ChaveFicha {
    std::string codigo, item1, item2, colecao;
    bool servico;
  };
  // Static, so that the generators below can use it without a capture and after this function has
  // returned.
  static const auto chave = [](int registro) {
    const int k = registro % 22;
    // The first 18 keys pair three values of item 1 with three of item 2, once without and once
    // with a collection. Record 31 gives k = 9: item 1 is "1", item 2 is "7" and the collection is
    // "C1". Keys 18 and 19 are the plain product, 20 and 21 the service.
    if (k < 18) return ChaveFicha{"CAMISA", std::to_string(1 + k % 3), std::vector<std::string>{"7", "4", "9"}[k / 3 % 3],
                                  k / 9 ? "C1" : "", false};
    if (k < 20) return ChaveFicha{"TECIDO", "", "", k % 2 ? "C1" : "", false};
    return ChaveFicha{"COSTURA", "", "", k % 2 ? "C1" : "", true};
  };
  // A break percentage in hundredths, written with up to 2 decimals.
  static const auto quebra = [](Fuzz& fuzz, bool zero) {
    // Either a whole percentage from 0 to 100 or any count of hundredths that fits in 16 bits, so
    // up to 655.35, which just fills the field's 6 characters.
    const uint32_t centesimos = zero ? 0 : fuzz.Chance(3) ? fuzz.Numero(101) * 100 : fuzz.Numero(65536);
    std::string texto = std::to_string(centesimos / 100);
    // Writes one value in several ways: 1250 becomes "12.50" or "12.5", and 1200 may be "12",
    // "12.00" or "12.0". The reader has to take them all as the same number.
    if (centesimos % 100 != 0 || fuzz.Chance(4)) {
      char fracao[4];
      std::snprintf(fracao, sizeof fracao, "%02u", centesimos % 100);
      texto += '.';
      texto += fracao;
      if (texto.back() == '0' && fuzz.Chance(2)) texto.pop_back();
    }
    return texto;
  };
  static const auto simNao = [](Fuzz& fuzz) { return fuzz.Escolhe(std::vector<std::string>{"S", "N", "s", "n"}); };

  ImportadorFuzz fichas;
  fichas.nome = "technical sheets";
  fichas.funcao = "FTP";
  fichas.tipos = {
      {'G',
       {{1001, "Produto", 8},
        {1002, "Item 1", 1},
        {1003, "Item 2", 1},
        {1004, "Item 3", 1},
        {1005, "Cole\xE7\xE3o", 4},
        {1006, "Fluxo", 4},
        {1007, "Filial", 2},
        {1008, "Data", 10},
        {1009, "Ativo", 1},
        {1010, "Tipo", 1}},
       [](Fuzz& fuzz, int registro) {
         const ChaveFicha c = chave(registro);
         TextosLinha textos;
         textos[1001] = c.codigo;
         textos[1002] = c.item1;
         textos[1003] = c.item2;
         textos[1004] = "";
         textos[1005] = c.colecao;
         textos[1006] = "FA";
         textos[1007] = "01";
         textos[1008] = "";
         // Days stop at 28 so that they exist in each month, and years at 2023 so that no date
         // passes the pinned day. A third of the sheets leave the date empty, and the check then
         // skips it.
         if (!fuzz.Chance(3)) {  // up to the pinned day, 10/05/2024
           char data[16];
           std::snprintf(data, sizeof data, "%02u/%02u/%u", fuzz.Entre(1, 28), fuzz.Entre(1, 12), fuzz.Entre(1927, 2023));
           textos[1008] = data;
         }
         textos[1009] = fuzz.Escolhe(std::vector<std::string>{"A", "I", "a", "i"});
         textos[1010] = c.servico ? (fuzz.Chance(2) ? "S" : "s") : (fuzz.Chance(2) ? "P" : "p");
         return textos;
       }},
      {'P',
       {{2001, "Processo", 2},
        {2002, "Detalhe", 40},
        {2003, "Custo", 20, true},
        {2004, "Custo de terceiriza\xE7\xE3o", 20, true},
        {2005, "Capacidade", 12, true},
        {2006, "Quebra do processo", 6, true},
        {2007, "Peso bruto", 1}},
       [](Fuzz& fuzz, int registro) {
         // The kind comes from the record number, as in the 'G' line, so that both lines of a
         // sheet agree on whether it is a service.
         const bool servico = chave(registro).servico;
         TextosLinha textos;
         textos[2001] = "PA";
         textos[2002] = fuzz.Chance(3) ? "" : Palavras(fuzz, 3);
         textos[2003] = GeraNumero(fuzz, 6, 8, false).Texto('.');
         textos[2004] = GeraNumero(fuzz, 6, 8, false).Texto('.');
         textos[2005] = GeraNumero(fuzz, 4, 4, false).Texto('.');
         // A service has no material to lose or weigh.
         textos[2006] = quebra(fuzz, servico);
         textos[2007] = servico ? (fuzz.Chance(2) ? "N" : "n") : simNao(fuzz);
         return textos;
       }},
      {'I',
       {{3001, "Insumo", 6},
        {3002, "Item 1 do insumo", 1},
        {3003, "Item 2 do insumo", 1},
        {3004, "Item 3 do insumo", 1},
        {3005, "Quantidade", 12, true},
        {3006, "Quebra do insumo", 6, true},
        {3007, "Valor unit\xE1rio", 20, true},
        {3008, "Local", 3},
        {3009, "Permite alterar", 1}},
       [](Fuzz& fuzz, int) {
         TextosLinha textos;
         const bool camisa = fuzz.Chance(2);
         textos[3001] = camisa ? "CAMISA" : "TECIDO";
         textos[3002] = camisa ? std::to_string(fuzz.Entre(1, 3)) : "";
         textos[3003] = camisa ? fuzz.Escolhe(std::vector<std::string>{"7", "4", "9"}) : "";
         textos[3004] = "";
         // Read with the unit's decimals (none, or 3 asking for 4): never 0 once read.
         NumeroFuzz quantidade = GeraNumero(fuzz, 5, 6, false);
         // The test uses the precision with which the quantity will be read: "0.4" of CAMISA
         // rounds to 0 at no decimals and becomes "1.4". TECIDO is judged at 4 decimals, where
         // "0.00004" would vanish too.
         if (quantidade.Escalado(camisa ? 0 : 4) == 0) quantidade.inteiro = "1";
         textos[3005] = quantidade.Texto('.');
         textos[3006] = quebra(fuzz, false);
         textos[3007] = GeraNumero(fuzz, 6, 8, false).Texto('.');
         textos[3008] = "ALM";
         textos[3009] = simNao(fuzz);
         return textos;
       }},
      {'T',
       {{4001, "Descri\xE7\xE3o", 30}, {4002, "M\xEDnimo", 10, true}, {4003, "M\xE1ximo", 10, true}},
       [](Fuzz& fuzz, int) {
         // A name and a range that holds more than zero.
         NumeroFuzz minimo = GeraNumero(fuzz, 5, 4, false);
         NumeroFuzz maximo = GeraNumero(fuzz, 5, 4, false);
         // Compares at 4 decimals, the precision at which the limits are checked after saving. Two
         // zeros would leave an empty range, so the maximum then gets 1 before its separator.
         if (maximo.Escalado(4) < minimo.Escalado(4)) std::swap(minimo, maximo);
         if (maximo.Escalado(4) == 0) maximo.inteiro = "1";
         TextosLinha textos;
         textos[4001] = Palavras(fuzz, 2);
         textos[4002] = minimo.Texto('.');
         textos[4003] = maximo.Texto('.');
         return textos;
       }}};
  // A sheet reads back with its flow's processes: FA has one step, PA, so one 'P' line a sheet.
  fichas.registro = [](Fuzz& fuzz) {
    std::vector<char> letras{'G', 'P'};
    // Up to four inputs and three tolerances, possibly none of either. 'G' and 'P' stay in front,
    // because the parts belong to the process line before them.
    std::vector<char> partes(fuzz.Numero(5), 'I');
    partes.insert(partes.end(), fuzz.Numero(4), 'T');
    // Shuffles with the test's own generator, so that the seed fixes the order; the outcome of
    // std::shuffle may differ between libraries.
    for (size_t i = partes.size(); i > 1; --i) std::swap(partes[i - 1], partes[fuzz.Numero(static_cast<uint32_t>(i))]);
    letras.insert(letras.end(), partes.begin(), partes.end());
    return letras;
  };
  fichas.cria = [] {
    auto importador = std::make_unique<CPPImportacaoFichaTecnica>();
    importador->InicializaImportacao(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
    return std::unique_ptr<CPPImportacaoV3>(std::move(importador));
  };
  fichas.gravados = [this] { return ArquivosGravados({"PPFT"}); };
  fichas.limpa = [this] {
    IQVPP_FichaTecnica* servidor = hub_.GetIFichaTecnica();
    ASSERT_NE(servidor, nullptr);
    _REG_VARMO_PONTEIROSPS lista{};
    ASSERT_EQ(servidor->BuscaPonteiros(&lista), S_OK);
    // Any failed removal is fatal: a sheet left behind could share its key with one of the next
    // file, which would then be refused.
    for (int32_t ponteiro : PonteirosLista(lista)) ASSERT_EQ(servidor->Remove(ponteiro), S_OK);
  };
  fichas.confere = [this](const std::vector<RegistroFuzz>& registros, const std::string& contexto) {
    IQVPP_FichaTecnica* servidor = hub_.GetIFichaTecnica();
    ASSERT_NE(servidor, nullptr);
    // A number as made ('.' before decimals; empty is 0) scaled to `casas` decimals.
    auto numero = [](const std::string& texto, int casas) {
      NumeroFuzz n;
      if (texto.empty()) return int64_t{0};
      const size_t ponto = texto.find('.');
      n.inteiro = texto.substr(0, ponto);
      if (ponto != std::string::npos) n.fracao = texto.substr(ponto + 1);
      return n.Escalado(casas);
    };
    auto maiuscula = [](const std::string& texto) {
      return static_cast<char>(std::toupper(static_cast<unsigned char>(texto.at(0))));
    };
    // An empty text is item 0, no item. The texts compared here are the ones the generators made,
    // so they hold nothing but digits.
    auto item = [](const std::string& texto) { return static_cast<uint16_t>(texto.empty() ? 0 : std::stoi(texto)); };
    auto produto = [](const std::string& codigo) {
      return static_cast<uint32_t>(codigo == "CAMISA" ? kProdutoComGrades : codigo == "TECIDO" ? kProdutoSemGrade : kServico);
    };
    for (const RegistroFuzz& registro : registros) {
      const TextosLinha& g = registro.front().textos;
      _REG_VARMO_KEY_FICHA_TECNICAPS chaveFicha;
      // Clears the whole key, including any bytes between its members, before the fields are set.
      std::memset(&chaveFicha, 0, sizeof chaveFicha);
      chaveFicha.regPosicaoProdutoServico = {produto(g.at(1001)), item(g.at(1002)), item(g.at(1003)), 0};
      chaveFicha.lPonteiroColecao = g.at(1005).empty() ? 0 : colecao_;
      chaveFicha.lPonteiroFluxoProcesso = fluxo_[0];
      chaveFicha.usPonteiroFilial = kFilial;
      chaveFicha.cTipoProdutoServico = maiuscula(g.at(1010));
      int32_t ponteiro = 0;
      ASSERT_EQ(servidor->Existe(chaveFicha, &ponteiro), S_OK) << contexto;
      ASSERT_NE(ponteiro, 0) << g.at(1001) << " " << g.at(1002) << g.at(1003) << " not saved\n" << contexto;
      auto lido = Zerado<_REG_VARMO_FICHA_TECNICAPS>();
      ASSERT_EQ(servidor->LePonteiros(1, &ponteiro, &lido), S_OK) << contexto;
      CPPDadosFichaTecnica ficha;
      ficha.CopiarDe(&lido);
      // The arrays that came with the record are released once CopiarDe has taken its copy; from
      // here on the checks use ficha alone.
      CPPDadosFichaTecnica::LiberaArraysDoServidor(&lido);

      EXPECT_EQ(ficha.GetAtivo(), maiuscula(g.at(1009))) << contexto;
      if (!g.at(1008).empty()) {
        // The text is day, month and year at fixed places: "05/11/1980" is cut into 05, 11 and
        // 1980.
        const std::string& d = g.at(1008);
        EXPECT_EQ(ficha.GetDataGravacao(),
                  QVMontaData(std::stoi(d.substr(0, 2)), std::stoi(d.substr(3, 2)), std::stoi(d.substr(6))))
            << d << "\n" << contexto;
      }
      // The lines after the header by process.
      std::vector<std::vector<const LinhaFuzz*>> processos;
      for (size_t l = 1; l < registro.size(); ++l) {
        // A 'P' opens a group and the lines after it join the last one. The first line after the
        // header must therefore be a 'P', as registro makes it; otherwise there would be no group
        // to join.
        if (registro[l].letra == 'P') processos.emplace_back();
        processos.back().push_back(&registro[l]);
      }
      ASSERT_EQ(ficha.GetQuantidadeProcesso(), static_cast<int>(processos.size())) << contexto;
      for (size_t i = 0; i < processos.size(); ++i) {
        const CPPDadosFichaTecnicaProcesso processo = ficha.GetProcesso(static_cast<int>(i));
        const TextosLinha& p = processos[i].front()->textos;
        const std::string onde = "process " + std::to_string(i) + "\n" + contexto;
        EXPECT_EQ(processo.GetPonteiroProcesso(), processo_[0]) << onde;
        EXPECT_EQ(std::string(processo.GetDetalhe()), p.at(2002)) << onde;
        EXPECT_EQ(processo.Getv8CustoProcesso().int64, numero(p.at(2003), 8)) << p.at(2003) << " " << onde;
        EXPECT_EQ(processo.Getv8CustoProcessoTerceirizacao().int64, numero(p.at(2004), 8)) << p.at(2004) << " " << onde;
        const int64_t capacidade = numero(p.at(2005), 4);
        EXPECT_EQ(processo.GetCapacidadeProdutiva().int64, capacidade) << p.at(2005) << " " << onde;
        // Minutes per unit, 8 decimals, from units per hour (none without a capacity).
        const double tempo = capacidade == 0 ? 0.0 : 60.0 * 1e4 / static_cast<double>(capacidade) * 1e8;
        // Allows one unit in the last decimal for rounding, plus a tiny share of the value for the
        // precision of a double when the time is large.
        EXPECT_LE(std::fabs(static_cast<double>(processo.Getv8TempoPadraoMinPorUnidade().int64) - tempo),
                  1.0 + tempo * 1e-12)
            << p.at(2005) << " " << onde;
        EXPECT_EQ(processo.GetPercentualQuebra(), numero(p.at(2006), 2)) << p.at(2006) << " " << onde;
        EXPECT_EQ(processo.GetApontarPesoBruto(), maiuscula(p.at(2007)) == 'S' ? 1 : 0) << onde;
        // Inputs and tolerances are mixed in the file but saved in two lists, so each kind has its
        // own counter and is compared in its order of appearance.
        int insumos = 0, tolerancias = 0;
        for (size_t l = 1; l < processos[i].size(); ++l) {
          const TextosLinha& t = processos[i][l]->textos;
          if (processos[i][l]->letra == 'I') {
            ASSERT_LT(insumos, processo.GetQuantidadeProduto()) << onde;
            const CPPDadosFichaTecnicaProduto insumo = processo.GetProduto(insumos++);
            const _REG_POSICAO_PRODUTOPS posicao = insumo.GetPosicaoProduto();
            const bool camisa = t.at(3001) == "CAMISA";
            EXPECT_EQ(posicao.lPonteiroProduto, produto(t.at(3001))) << onde;
            EXPECT_EQ(posicao.iPonteiroItemGrade1, item(t.at(3002))) << onde;
            EXPECT_EQ(posicao.iPonteiroItemGrade2, item(t.at(3003))) << onde;
            EXPECT_EQ(posicao.iPonteiroItemGrade3, 0) << onde;
            // The unit's decimals twice (the library keeps 4 at most), in a value of 4.
            const int casas = camisa ? 0 : 4;
            int64_t quantidade = numero(t.at(3005), casas);
            for (int c = casas; c < 4; ++c) quantidade *= 10;
            EXPECT_EQ(insumo.GetQuantidade().int64, quantidade) << t.at(3005) << " " << onde;
            EXPECT_EQ(insumo.GetPercentualQuebra(), numero(t.at(3006), 2)) << t.at(3006) << " " << onde;
            EXPECT_EQ(insumo.GetValorUnitario().int64, numero(t.at(3007), 8)) << t.at(3007) << " " << onde;
            EXPECT_EQ(insumo.GetPonteiroLocalEstocagem(), kLocalAtivo) << onde;
            EXPECT_EQ(insumo.GetPermiteAlterar(), maiuscula(t.at(3009)) == 'S' ? 1 : 0) << onde;
          } else {
            ASSERT_LT(tolerancias, processo.GetQuantidadeTolerancia()) << onde;
            const CPPDadosFichaTecnicaTolerancia tolerancia = processo.GetTolerancia(tolerancias++);
            EXPECT_EQ(std::string(tolerancia.GetDescricao()), t.at(4001)) << onde;
            EXPECT_EQ(tolerancia.GetQtdMinima().int64, numero(t.at(4002), 4)) << t.at(4002) << " " << onde;
            EXPECT_EQ(tolerancia.GetQtdMaxima().int64, numero(t.at(4003), 4)) << t.at(4003) << " " << onde;
          }
        }
        // Together with the assertions inside the loop, this shows that nothing was saved beyond
        // the lines of the file.
        EXPECT_EQ(processo.GetQuantidadeProduto(), insumos) << onde;
        EXPECT_EQ(processo.GetQuantidadeTolerancia(), tolerancias) << onde;
      }
    }
  };
  return fichas;
}

// Production reports: a 'P' header on P1 of EmpresaApontamentos' order, then 'R' resource and 'I'
// stock-entry lines mixed at random. A report's comment is its record's tag, which finds it again
// among the reports stored on the process. Each input reports on an order of its own (limpa), since
// the reports of a process may not exceed the order's quantity (and a later process's may not
// exceed what the one before it reported, so P1 is the only one used). Reports are saved as they are read, and a field logged at its
// line does not by itself stop the save (the rule refuses what is missing): after a damaged file the
// saved reports are checked against the log's copy, which marks each saved report's lines.
ImportadorFuzz ImportacaoFuzz::ImportadorApontamentos() {
  // The key of the input's order (limpa saves one for each): the keys of one month have one width.
  const auto chave = [this] { return std::string(static_cast<const char*>(QVChaveParaTexto(chaveOP_))); };
  // The pinned day is turned into text once and captured by value, so all the reports of a table
  // carry the same date.
  char texto[16];
  QVDataParaTexto(DiaFixado(), texto, true);
  const std::string dia = texto;
  // Adding 100 and dropping the first digit gives two digits each: 635 minutes become "110" and
  // "135", so "10:35".
  const auto hora = [](uint32_t minutos) {
    const std::string h = std::to_string(100 + minutos / 60 % 24), m = std::to_string(100 + minutos % 60);
    return h.substr(1) + ":" + m.substr(1);
  };
  // A positive number of up to `casas` decimals ('.').
  const auto positivo = [](Fuzz& fuzz, uint32_t maximo, uint32_t casas) {
    // The whole part is at least 1, so the number stays above zero whatever the fraction.
    std::string n = std::to_string(fuzz.Entre(1, maximo));
    if (casas && fuzz.Chance(2)) n += "." + Digitos(fuzz, fuzz.Entre(1, casas));
    return n;
  };

  ImportadorFuzz apontamentos;
  apontamentos.nome = "production reports";
  apontamentos.funcao = "APP";
  // The width of the first field is the length of the order's key at the moment when the table is
  // made. A key of another length saved later would not fit a fixed column.
  apontamentos.tipos = {
      {'P',
       {{1001, "OP", static_cast<int>(chave().size())},
        {1002, "Processo", 2},
        {1003, "Opera\xE7\xE3o", 1},
        {1004, "Data inicial", 10},
        {1005, "Hora inicial", 5},
        {1006, "Data final", 10},
        {1007, "Hora final", 5},
        {1008, "Peso bruto", 10, true},
        {1009, "Tara", 10, true},
        {1010, "Quantidade", 10, true},
        {1011, "Informa\xE7\xE3o 1", 2},
        {1012, "Informa\xE7\xE3o 2", 2},
        {1013, "Informa\xE7\xE3o 3", 2},
        {1014, "Coment\xE1rio", 12}},
       [=](Fuzz& fuzz, int registro) {
         TextosLinha t;
         t[1001] = chave();
         t[1002] = "P1";
         t[1003] = "O";
         // The order is emitted on the pinned day at 10:00: a report starts after it.
         const uint32_t inicio = 630 + fuzz.Numero(300);
         t[1004] = t[1006] = dia;
         t[1005] = hora(inicio);
         t[1007] = hora(inicio + fuzz.Entre(1, 300));
         // At most 9.99. The six reports that ExercitaImportadores allows in a file add up to less
         // than 60, which counts against the order's quantity.
         t[1010] = positivo(fuzz, 9, 2);
         // The '#' closes the tag, so that the tag of one record is not the beginning of
         // another's: "AP1#" is not found in "AP1A#". The check after damage searches the raw
         // bytes for it.
         t[1014] = "AP" + Base36(registro) + "#";
         return t;
       }},
      {'R',
       {{2001, "Recurso", 2}, {2002, "Desconsiderar tempos", 1}},
       [](Fuzz& fuzz, int) {
         TextosLinha t;
         t[2001] = "RA";  // in P1's list
         t[2002] = fuzz.Escolhe(std::vector<std::string>{"S", "N", "s", "n"});
         return t;
       }},
      {'I',
       {{3001, "Produto", 3},
        {3002, "Item 1", 1},
        {3003, "Item 2", 1},
        {3004, "Item 3", 1},
        {3005, "Lote", 6},
        {3006, "Fabrica\xE7\xE3o", 10},
        {3007, "Validade", 10},
        {3008, "Dias", 3},
        {3009, "Quantidade", 6, true},
        {3010, "Valor unit\xE1rio", 10, true},
        {3011, "Local", 3},
        {3012, "Tipo de produ\xE7\xE3o", 1}},
       [=](Fuzz& fuzz, int) {
         TextosLinha t;
         const bool comGrade = fuzz.Chance(3);
         // The product with a grid needs an item, the simple one leaves it empty. Items 2 and 3
         // get no text here and are written as empty fields.
         t[3001] = comGrade ? "P40" : "P50";
         t[3002] = comGrade ? std::to_string(fuzz.Entre(1, 3)) : "";
         t[3005] = fuzz.Chance(2) ? "L" + Digitos(fuzz, 4) : "";
         t[3009] = positivo(fuzz, 99, 0);
         t[3010] = positivo(fuzz, 999, 2);  // the products keep 2 stock decimals
         t[3011] = "ALM";
         t[3012] = fuzz.Chance(2) ? "I" : "E";
         return t;
       }},
  };
  apontamentos.registro = [](Fuzz& fuzz) {
    // A report has at least one stock entry and up to two resources. The 'P' goes in after the
    // shuffle, since the header has to stay first.
    std::vector<char> partes(fuzz.Entre(1, 4), 'I');
    partes.insert(partes.end(), fuzz.Numero(3), 'R');
    for (size_t i = partes.size(); i > 1; --i) std::swap(partes[i - 1], partes[fuzz.Numero(static_cast<uint32_t>(i))]);
    partes.insert(partes.begin(), 'P');
    return partes;
  };
  apontamentos.cria = [] {
    auto importador = std::make_unique<CPPImportacaoApontamento>();
    importador->InicializaImportacao(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
    return std::unique_ptr<CPPImportacaoV3>(std::move(importador));
  };
  // This importer is judged by confereGravacao after damage, so ExercitaImportadores does not
  // compare its files before and after.
  apontamentos.gravados = [] { return std::string(); };

  // The reports stored on P1 by comment: process, quantity and entries (product, item 1,
  // quantity, the inventory movement's unit value), the entries sorted.
  using Entrada = std::array<int64_t, 4>;
  struct Lido {
    int32_t processo;
    int64_t quantidade;
    std::vector<Entrada> entradas;
  };
  const auto lidos = [this] {
    // Each comment leads to a list and not to one report, so that a report saved twice shows as
    // two entries instead of hiding behind the first.
    std::map<std::string, std::vector<Lido>> relatos;
    for (int32_t processo : {processos_[0]}) {
      _REG_VARMO_LISTA_OP_APONTAMENTOS lista{};
      EXPECT_EQ(hub_.GetIOP()->LeApontamentosProcesso(chaveOP_, processo, &lista), S_OK);
      for (int32_t i = 0; i < lista.lQuantidade; ++i) {
        CPPDadosOPProcessoApontamento lido;
        // The copy is taken before the record's own memory is released. The array that holds the
        // records is freed once, after the loop.
        lido.CopiarDe(&lista.pregApontamentos[i]);
        LiberaRegistroApontamento(&lista.pregApontamentos[i], 0);
        Lido relato{static_cast<int32_t>(lido.GetPonteiroProcesso()), lido.GetQuantidadeApontada().int64, {}};
        for (int m = 0; m < lido.GetQuantidadeMovimento(); ++m) {
          const CPPDadosOPMovimento movimento = lido.GetMovimento(m);
          const _REG_POSICAO_PRODUTOPS posicao = movimento.GetregPosicaoProduto();
          // The inventory's movement, which the report names by its number in the month, issues at
          // its position's average: the rule's value shows in the total it computed from it.
          auto estoque = Zerado<_REG_ES_MOVIMENTOPS>();
          EXPECT_EQ(hub_.GetIMovimento()->LeMovimento(
                        QVMontaChave(QVDataParaMesAno(DiaFixado()), movimento.GetPosicao()), &estoque),
                    S_OK);
          // The entry keeps the total of the inventory's movement and not a unit value; confere
          // computes the same total from the texts of the line.
          relato.entradas.push_back({posicao.lPonteiroProduto, posicao.iPonteiroItemGrade1,
                                     movimento.GetQuantidade().int64, estoque.vValorTotal.int64});
          LiberaRegistroMovimentoES(&estoque, 0);
        }
        // Both sides are sorted before they are compared, so the order in which the movements were
        // stored does not matter.
        std::sort(relato.entradas.begin(), relato.entradas.end());
        relatos[std::string(lido.GetComentario())].push_back(std::move(relato));
      }
      CoTaskMemFree(lista.pregApontamentos);
    }
    return relatos;
  };
  // Gives the input an order of its own before its file is made. The generator then writes the new
  // key and lidos looks under it, so reports of earlier inputs stay out of sight.
  apontamentos.limpa = [this] { ASSERT_NO_FATAL_FAILURE(GravaOrdem()); };
  const auto numero = [](const std::string& texto, int casas) {
    NumeroFuzz n;
    const size_t ponto = texto.find('.');
    n.inteiro = texto.substr(0, ponto);
    if (ponto != std::string::npos) n.fracao = texto.substr(ponto + 1);
    return n.Escalado(casas);
  };

  // lidos and numero are captured by value, because they are locals of a function that will have
  // returned when the check runs.
  apontamentos.confere = [this, lidos, numero](const std::vector<RegistroFuzz>& registros, const std::string& contexto) {
    const std::map<std::string, std::vector<Lido>> relatos = lidos();
    for (const RegistroFuzz& registro : registros) {
      const TextosLinha& p = registro.front().textos;
      const auto achado = relatos.find(p.at(1014));
      ASSERT_TRUE(achado != relatos.end()) << p.at(1014) << " not saved\n" << contexto;
      ASSERT_EQ(achado->second.size(), 1u) << p.at(1014) << " saved more than once\n" << contexto;
      const Lido& lido = achado->second.front();
      EXPECT_EQ(lido.processo, processos_[0]) << p.at(1014) << "\n" << contexto;
      EXPECT_EQ(lido.quantidade, numero(p.at(1010), 4)) << p.at(1010) << "\n" << contexto;
      std::vector<Entrada> entradas;
      for (const LinhaFuzz& linha : registro) {
        if (linha.letra != 'I') continue;
        const TextosLinha& t = linha.textos;
        // The total: quantity times the unit value given, to two decimals, in the records' four.
        const int64_t quantidade = numero(t.at(3009), 4);
        int64_t total = 0;
        // A quantity of 3 at 2.25 arrives as 30000 with 4 decimals and 225000000 with 8; the total
        // 6.75 comes out as 67500.
        EXPECT_TRUE(PPMultiplicaFixo({quantidade, 4}, {numero(t.at(3010), 8), 8}, 2, 4, total)) << contexto;
        entradas.push_back({t.at(3001) == "P40" ? kProdutoComGrade : kProdutoSimples,
                            t.at(3002).empty() ? 0 : std::stoi(t.at(3002)), quantidade, total});
      }
      std::sort(entradas.begin(), entradas.end());
      EXPECT_EQ(lido.entradas, entradas) << p.at(1014) << "\n" << contexto;
    }
  };

  // A report whose header line is in the file once and as made: saved (once) exactly when the log's
  // copy marks that line.
  apontamentos.confereGravacao = [lidos](const ArquivoFuzz& arquivo, const ExecucaoImportacao& execucao,
                                         const std::string& contexto) {
    const std::string marca = "* RegistroInserido: ";
    std::vector<std::string> copia;
    {
      // Keeps the lines after the second ruler, with their marks, as the log's copy of the file.
      // The rulers themselves are left out.
      std::istringstream linhas(execucao.log);
      int tracos = 0;
      for (std::string linha; std::getline(linhas, linha);) {
        if (!linha.empty() && linha.back() == '\r') linha.pop_back();
        if (linha == kTracos) {
          ++tracos;
          continue;
        }
        if (tracos >= 2) copia.push_back(linha);
      }
    }
    const std::map<std::string, std::vector<Lido>> relatos = lidos();
    for (const RegistroFuzz& registro : arquivo.registros) {
      const std::string& etiqueta = registro.front().textos.at(1014);
      size_t vezes = 0;
      // Counts the tag in the damaged bytes. If its line was doubled, cut off or changed there,
      // nothing certain can be said about the report, and it is skipped.
      for (size_t onde = arquivo.bytes.find(etiqueta); onde != std::string::npos;
           onde = arquivo.bytes.find(etiqueta, onde + 1))
        ++vezes;
      if (vezes != 1) continue;
      TextosLinha escritos = registro.front().textos;
      // Repeats what GeraArquivoImportacao did to the header. The quantity is the only decimal
      // field that the 'P' generator fills, so no other needs its separator changed.
      std::replace(escritos[1010].begin(), escritos[1010].end(), '.', arquivo.leiaute.separadorDecimal);
      const std::string cabecalho = LinhaNoLeiaute(arquivo.leiaute, 'P', escritos);
      const auto achado = relatos.find(etiqueta);
      const size_t salvos = achado == relatos.end() ? 0 : achado->second.size();
      EXPECT_LE(salvos, 1u) << etiqueta << " saved more than once\n" << execucao.log << "\n" << contexto;
      // A run without errors leaves no copy to compare with; for it the check ends at a report not
      // being saved twice.
      if (execucao.resultado == 1) continue;  // no log, no copy
      for (const std::string& linha : copia) {
        const bool marcada = linha.rfind(marca, 0) == 0;
        // Compares the whole line without its mark. A header whose other fields were damaged
        // equals no line of the copy, and nothing is then demanded of it.
        if ((marcada ? linha.substr(marca.size()) : linha) != cabecalho) continue;
        EXPECT_EQ(salvos, marcada ? 1u : 0u)
            << etiqueta << (marcada ? " marked but not saved\n" : " saved but not marked\n") << execucao.log << "\n"
            << contexto;
      }
    }
  };
  return apontamentos;
}

// ---- The checks -------------------------------------------------------------------------------------

// The library alone: a layout with a field of each reader's type on two letters; each line read by
// every reader. A line that is one of the valid lines as made reads back exactly its values.
void ImportacaoFuzz::ExercitaLeitor(int entradas) {
  Fuzz fuzz("import library");
  // What each reader must return for a line. The three currency values are the same number read
  // with 4, 2 and 0 decimals, held in the currency type's ten-thousandths.
  struct Valores {
    char letra;
    std::string texto;
    WORD w;
    long l;
    int64_t cy4, cy2, cy0, v8;
    double d;
    float f;
  };
  // These kinds have no generator, because the lines are built by hand below, together with their
  // expected values.
  const std::vector<TipoLinhaFuzz> tipos = {
      {'V',
       {{1, "Texto", 12}, {2, "#Word", 6}, {3, "#Long", 12}, {4, "#Moeda", 18}, {5, "#Valor8", 20}, {6, "#Real", 18}},
       nullptr},
      {'W', {{7, "Nome", 8}, {8, "#Quantidade", 12}}, nullptr}};
  // Holds the fields of both letters, so each line is also asked for fields that its own letter
  // does not have.
  std::map<WORD, CampoFuzz> camposPorNumero;
  for (const TipoLinhaFuzz& tipo : tipos)
    for (const CampoFuzz& campo : tipo.campos) camposPorNumero.emplace(campo.numero, campo);

  for (int entrada = 0; entrada < entradas; ++entrada) {
    fuzz.NovaEntrada();
    const LeiauteImportacao leiaute = LeiauteFuzz(fuzz, "LEITOR", tipos);
    // The valid lines by their text.
    std::map<std::string, Valores> validas;
    std::string bytes = fuzz.Chance(6) ? kMarcaUtf8 : "";
    for (uint32_t n = fuzz.Entre(1, 8); n > 0; --n) {
      Valores v{};
      v.letra = fuzz.Chance(3) ? 'W' : 'V';
      TextosLinha textos;
      const NumeroFuzz numero = GeraNumero(fuzz, 9, 6, true);
      const NumeroFuzz oito = GeraNumero(fuzz, 9, 8, true);
      v.w = static_cast<WORD>(fuzz.Chance(4) ? 65535 : fuzz.Numero(65536));
      // One value in four is a limit of a 32-bit long. The lower limit is written as a subtraction
      // because 2147483648 by itself does not fit that type.
      v.l = fuzz.Chance(4) ? (fuzz.Chance(2) ? 2147483647L : -2147483647L - 1) : static_cast<long>(fuzz.Numero(~0u));
      // 12.3456 gives 123456 with 4 decimals, 1235 * 100 = 123500 with 2 and 12 * 10000 = 120000
      // with none.
      v.cy4 = numero.Escalado(4);
      v.cy2 = numero.Escalado(2) * 100;
      v.cy0 = numero.Escalado(0) * 10000;
      v.v8 = oito.Escalado(8);
      const std::string real = numero.Texto('.');
      v.d = std::strtod(real.c_str(), nullptr);
      // Converted straight from the text and not from the double: rounding twice could give a
      // neighbouring float, and the comparison below is exact.
      v.f = std::strtof(real.c_str(), nullptr);
      if (v.letra == 'V') {
        textos[1] = Palavras(fuzz, 1).substr(0, 12);
        textos[2] = std::to_string(v.w);
        textos[3] = std::to_string(v.l);
        textos[4] = numero.Texto(leiaute.separadorDecimal);
        textos[5] = oito.Texto(leiaute.separadorDecimal);
        // The same text goes into both fields, so one number is checked as currency and as a
        // floating-point value.
        textos[6] = textos[4];
      } else {
        textos[7] = Base36(static_cast<int>(fuzz.Numero(1000000)));
        textos[8] = std::to_string(v.l);
      }
      v.texto = LinhaNoLeiaute(leiaute, v.letra, textos);
      bytes += v.texto + (fuzz.Chance(2) ? "\r\n" : "\n");
      // A fixed line as written (the last one may lose its blanks), a delimited one whole.
      validas.emplace(v.texto, v);
    }
    // Half the files are damaged by lines. The expected values are stored by a line's text and not
    // by its number, so lines that came through unharmed are still recognised after others were
    // doubled or dropped.
    if (fuzz.Chance(2)) bytes = DanificaLinhas(fuzz, std::move(bytes), leiaute, {'V', 'W', 'X'});
    if (fuzz.Chance(5)) bytes = fuzz.Muta(std::move(bytes), {";", "\n", "-", ",", "."}, bytes.size() + 32);
    const std::string contexto = fuzz.Descreve(bytes);

    EXPECT_TRUE(GravaLeiauteImportacao(Instalacao::kEmpresa, "PP", "TST", leiaute));
    LeitorFuzz leitor;
    leitor.Inicializa("PP", "TST", Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
    leitor.SetArquivo(GravaEntrada(bytes).c_str());
    leitor.SetFormato("LEITOR");
    leitor.IniciaImportacao();
    // Splits the bytes apart from the reader under test; line l of this list is taken to be the
    // reader's line l, so the count is compared first.
    const std::vector<std::string> linhas = SeparaLinhasImportacao(TextoDoArquivoImportacao(bytes));
    const int numeroLinhas = leitor.GetNumeroLinhas();
    EXPECT_EQ(numeroLinhas, static_cast<int>(linhas.size())) << contexto;
    // A line number before the first or after the last one answers like a comment line.
    EXPECT_EQ(leitor.GetTipoLinha(-1, false), '*');
    EXPECT_EQ(leitor.GetTipoLinha(numeroLinhas, false), '*');
    for (int l = 0; l < numeroLinhas && l < static_cast<int>(linhas.size()); ++l) {
      const std::string& linha = linhas[l];
      const char tipo = leitor.GetTipoLinha(l, false);
      // Asked this way, the reader answers '#' for a line that it rejects; otherwise it must give
      // the same letter as without the flag.
      const char rejeitada = leitor.GetTipoLinha(l, true);
      fuzz.Conta("line kind", std::string(1, rejeitada == '#' ? '#' : tipo));
      if (linha.empty() || linha[0] == '*') { EXPECT_EQ(tipo, '*') << "line " << l << "\n" << contexto; }
      EXPECT_TRUE(rejeitada == tipo || rejeitada == '#') << "line " << l << "\n" << contexto;

      // Every reader on every field: a false leaves the value as it was.
      for (const auto& [numero, campo] : camposPorNumero) {
        const std::string onde = "line " + std::to_string(l) + " field " + std::to_string(numero) + "\n" + contexto;
        // The starting values differ from the defaults passed in, so a reader that returns false
        // and still stores the default is caught, not just one that stores a wrong value.
        CString texto = "intocado";
        if (!leitor.GetCampo(numero, l, texto, CString(""))) { EXPECT_EQ(texto, "intocado") << onde; }
        WORD w = 4321;
        if (!leitor.GetCampo(numero, l, w, WORD{0})) { EXPECT_EQ(w, 4321) << onde; }
        long lo = -4321;
        if (!leitor.GetCampo(numero, l, lo, 0L)) { EXPECT_EQ(lo, -4321) << onde; }
        for (WORD casas = 0; casas <= 4; casas += 2) {
          CY cy{};
          cy.int64 = 987654321;
          if (!leitor.GetCampo(numero, l, cy, CY{}, casas)) { EXPECT_EQ(cy.int64, 987654321) << onde; }
        }
        LONGLONG v8 = -5;
        if (!leitor.GetCampo(numero, l, v8, LONGLONG{0})) { EXPECT_EQ(v8, -5) << onde; }
        double d = 0.25;
        if (!leitor.GetCampo(numero, l, d, 0.0)) { EXPECT_EQ(d, 0.25) << onde; }
        float f = 0.5f;
        const bool lido = leitor.GetCampo(numero, l, f, 0.0f);
        if (!lido) { EXPECT_EQ(f, 0.5f) << onde; }
        // The tally counts the float reader alone, one answer for each line and field.
        fuzz.Conta("read", lido ? "true" : "false");
      }

      const auto valida = validas.find(linha);
      if (valida == validas.end()) continue;
      // A valid line as made: its letter, and each of its fields exactly.
      const Valores& v = valida->second;
      const std::string onde = "valid line " + std::to_string(l) + "\n" + contexto;
      fuzz.Conta("valid lines", "read back");
      // Asked with rejections shown, so this also proves that the valid line was not rejected.
      EXPECT_EQ(rejeitada, v.letra) << onde;
      if (v.letra == 'V') {
        WORD w = 0;
        EXPECT_TRUE(leitor.GetCampo(2, l, w, WORD{0}) && w == v.w) << w << " " << onde;
        long lo = 0;
        EXPECT_TRUE(leitor.GetCampo(3, l, lo, 0L) && lo == v.l) << lo << " " << onde;
        // The number of decimals asked for, with the value expected from it. All three reads go to
        // field 4.
        const std::pair<WORD, int64_t> moedas[] = {{4, v.cy4}, {2, v.cy2}, {0, v.cy0}};
        for (const auto& [casas, esperado] : moedas) {
          CY cy{};
          EXPECT_TRUE(leitor.GetCampo(4, l, cy, CY{}, casas) && cy.int64 == esperado)
              << casas << " decimals: " << cy.int64 << " " << onde;
        }
        LONGLONG v8 = 0;
        EXPECT_TRUE(leitor.GetCampo(5, l, v8, LONGLONG{0}) && v8 == v.v8) << v8 << " " << onde;
        double d = 0;
        EXPECT_TRUE(leitor.GetCampo(6, l, d, 0.0) && d == v.d) << d << " " << onde;
        float f = 0;
        EXPECT_TRUE(leitor.GetCampo(6, l, f, 0.0f) && f == v.f) << f << " " << onde;
      } else {
        long lo = 0;
        EXPECT_TRUE(leitor.GetCampo(8, l, lo, 0L) && lo == v.l) << lo << " " << onde;
      }
    }
    leitor.FimImportacaoLog();
    // Stops at the first input that fails, so the output describes that input and is not buried
    // under later ones.
    if (testing::Test::HasFailure()) return;
  }
}

// The text file and the library count the same lines of the same bytes; without a mark, so does a
// plain count of LFs.
void ImportacaoFuzz::ExercitaArquivoTexto(int entradas) {
  Fuzz fuzz("text file");
  // Among the seeds are comments, empty lines, a mark, a missing last line end, lone CRs and an
  // empty file, each of which can upset a count of lines.
  const std::vector<std::string> sementes = {"R;1;a\r\nR;2;b\r\n", "* x\n\nR;1\n   \n", "\xEF\xBB\xBFR;ma\xC3\xA7\xC3\xA3\n",
                                             "sem fim de linha   ", "\n\n\n", "R\r\rR\n\r\n", ""};
  const std::vector<std::string> dicionario = {"\n", "\r\n", "\r", kMarcaUtf8, " ", "\t", "*", ";", "\xC3", "\x80"};
  LeiauteImportacao leiaute;
  leiaute.nome = "TEXTO";
  // The layout has a single field, enough to start the library; no field is read in this test.
  leiaute.campos = {{1, 'R', "Campo", 2, 0}};
  ASSERT_TRUE(GravaLeiauteImportacao(Instalacao::kEmpresa, "PP", "TST", leiaute));
  for (int entrada = 0; entrada < entradas; ++entrada) {
    std::string bytes = fuzz.Entrada(sementes, dicionario, 4096);
    const std::string contexto = fuzz.Descreve(bytes);
    const std::string caminho = GravaEntrada(bytes);

    CArquivoTexto arquivo;
    ASSERT_TRUE(arquivo.Carrega(caminho.c_str())) << contexto;
    const int linhasArquivo = static_cast<int>(arquivo.GetLinhas().GetSize());
    LeitorFuzz leitor;
    leitor.Inicializa("PP", "TST", Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
    leitor.SetArquivo(caminho.c_str());
    leitor.SetFormato("TEXTO");
    leitor.IniciaImportacao();
    EXPECT_EQ(leitor.GetNumeroLinhas(), linhasArquivo) << contexto;
    // Loading and splitting alone must not log an error, whatever the bytes are.
    EXPECT_FALSE(leitor.GetDeuErro()) << contexto;
    leitor.FimImportacaoLog();

    // CarregaTexto is given a copy that may be written to, so that bytes stays as it was for the
    // count below.
    std::string buffer = bytes;
    CArquivoTexto texto;
    EXPECT_TRUE(texto.CarregaTexto(static_cast<unsigned long>(buffer.size()), buffer.data())) << contexto;
    // Behind a mark the two loaded counts are compared with each other alone, not with a count of
    // the raw bytes.
    if (bytes.rfind(kMarcaUtf8, 0) != 0) {
      const size_t ultimo = bytes.rfind('\n');
      const std::string resto = ultimo == std::string::npos ? bytes : bytes.substr(ultimo + 1);
      // One line for each LF, and one more if something other than white space follows the last.
      // "sem fim de linha   " has no LF and counts as 1; "\n\n\n" counts as 3.
      const int esperadas = static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n')) +
                            (resto.find_first_not_of(" \t\r\n\v\f") != std::string::npos ? 1 : 0);
      EXPECT_EQ(linhasArquivo, esperadas) << contexto;
      EXPECT_EQ(static_cast<int>(texto.GetLinhas().GetSize()), esperadas) << contexto;
    }
    fuzz.Conta("lines", linhasArquivo == 0 ? "0" : linhasArquivo < 4 ? "1-3" : "4+");
    if (testing::Test::HasFailure()) return;
  }
}

// The converters through a test importer, each text on a run of its own so that GetDeuErro tells
// whether that text was logged.
void ImportacaoFuzz::ExercitaConversores(int entradas) {
  Fuzz fuzz("converters");
  LeiauteImportacao leiaute;
  leiaute.nome = "CONVERSORES";
  leiaute.campos = {{1, 'X', "Valor", 2, 0}};
  ASSERT_TRUE(GravaLeiauteImportacao(Instalacao::kEmpresa, "PP", "TST", leiaute));
  // One small file serves all the runs: the importer needs something to open, while the converters
  // get their text directly.
  const std::string caminho = GravaEntrada("X;1\n");
  const std::vector<std::string> sementes = {"01/01/1927", "31/12/2026", "29/02/2024", "31/02/2020", "8", "23:59",
                                             "24:00", "ab:cd", "S", "n", "A", "i", "P", "s", " 07:30 ", "", "12/05/24"};
  const std::vector<std::string> dicionario = {"/", ":", " ", "0", "9", "S", "N", "A", "I", "P", "-", "\t"};
  auto conta = [&](const char* conversor, bool logado) { fuzz.Conta(conversor, logado ? "logged" : "taken"); };

  for (int entrada = 0; entrada < entradas; ++entrada) {
    // Half the texts are valid by construction with a known answer; the rest are fuzzed.
    std::string texto;
    // A year other than 0 marks a date with a known answer, and horas of 0 or more a time with
    // one. In the other cases they keep these values and the exact checks are skipped.
    int dia = 0, mes = 0, ano = 0, horas = -1, minutos = -1;
    switch (fuzz.Numero(5)) {
      case 0:
        // Each range goes beyond the valid values at both ends, so day 0, day 32, month 0 and
        // month 13 all occur.
        dia = static_cast<int>(fuzz.Entre(0, 32));
        mes = static_cast<int>(fuzz.Entre(0, 13));
        ano = fuzz.Escolhe(std::vector<int>{1926, 1927, 1960, 2000, 2020, 2024, 2026, 2027, 2100});
        texto = (dia < 10 ? "0" : "") + std::to_string(dia) + "/" + (mes < 10 ? "0" : "") + std::to_string(mes) + "/" +
                std::to_string(ano);
        // The texts made here count themselves; Entrada does so on its own in the default case.
        fuzz.NovaEntrada();
        break;
      case 1:
        horas = static_cast<int>(fuzz.Entre(0, 30));
        minutos = static_cast<int>(fuzz.Entre(0, 70));
        texto = std::to_string(horas) + ":" + (minutos < 10 ? "0" : "") + std::to_string(minutos);
        fuzz.NovaEntrada();
        break;
      case 2:  // one letter, of every converter's pair in either case or none
        texto = std::string(1, "SsNnAaIiPpXx"[fuzz.Numero(12)]);
        fuzz.NovaEntrada();
        break;
      default:
        texto = fuzz.Entrada(sementes, dicionario, 24);
    }
    // A field's text never holds a NUL: what the converter can be given ends at the first one.
    texto.resize(std::min(texto.size(), texto.find('\0')));
    const std::string contexto = fuzz.Descreve(texto);
    const CString valor(texto.c_str());
    auto executa = [&](auto converte) {
      ImportadorConversores importador;
      importador.InicializaImportacao(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
      importador.SetArquivo(caminho.c_str());
      importador.SetFormato("CONVERSORES");
      importador.IniciaImportacao();
      // The conversion runs between the start and the end of an import, and the error flag is read
      // before the log is closed. A new importer each time keeps an earlier error from being taken
      // for this text's.
      const auto resultado = converte(importador);
      const bool logado = importador.GetDeuErro();
      importador.FimImportacaoLog();
      return std::make_pair(resultado, logado);
    };

    const auto [data, dataLogada] = executa([&](ImportadorConversores& i) { return i.ConverteData(valor, 1); });
    conta("ConverteData", dataLogada);
    if (ano != 0) {
      static const int kDias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
      const bool bissexto = ano % 4 == 0 && (ano % 100 != 0 || ano % 400 == 0);
      // The month is tested before it serves as index, since 0 and 13 would reach outside the
      // table. For 29/02/2024 the limit is 28 + 1, so the date is valid; 2100 is no leap year, but
      // lies outside the range of years anyway.
      const bool valida = ano >= 1927 && ano <= 2026 && mes >= 1 && mes <= 12 && dia >= 1 &&
                          dia <= kDias[mes - 1] + (mes == 2 && bissexto ? 1 : 0);
      EXPECT_EQ(dataLogada, !valida) << contexto;
      if (valida) { EXPECT_EQ(data, QVMontaData(dia, mes, ano)) << contexto; }
    } else if (!dataLogada) {
      EXPECT_TRUE(data == 0 || (data >= QVDataMinima() && data <= QVDataMaxima())) << data << " " << contexto;
    }

    const auto [hora, horaLogada] = executa([&](ImportadorConversores& i) { return i.ConverteHora(valor, 1); });
    conta("ConverteHora", horaLogada);
    // 0xFFFF stands for no time and goes with a logged error, in both directions. Any other result
    // must be a minute of the day, at most 1439.
    EXPECT_EQ(horaLogada, hora == 0xFFFF) << hora << " " << contexto;
    EXPECT_TRUE(hora <= 23 * 60 + 59 || hora == 0xFFFF) << hora << " " << contexto;
    // "7:05" must give 425; "24:00" and "7:60" must give 0xFFFF.
    if (horas >= 0) { EXPECT_EQ(hora, horas <= 23 && minutos <= 59 ? horas * 60 + minutos : 0xFFFF) << contexto; }
    // Any letter but blanks, digits and colons is no time.
    if (texto.find_first_not_of(" \t0123456789:") != std::string::npos) { EXPECT_EQ(hora, 0xFFFF) << contexto; }

    // The letter converters: exactly their letters in either case, else logged with the fallback.
    struct Letras {
      const char* nome;
      // Each lambda has a type of its own, and std::function lets the table hold all three. The
      // results are widened to int so that numbers and letters are compared alike.
      std::function<int(ImportadorConversores&)> converte;
      char primeira, segunda;
      int valorPrimeira, valorSegunda, reserva;
    };
    const Letras letras[] = {
        {"ConverteSimNao", [&](ImportadorConversores& i) { return int{i.ConverteSimNao(valor, 1)}; }, 'S', 'N', 1, 0, 0},
        {"ConverteAtivoInativo", [&](ImportadorConversores& i) { return int{i.ConverteAtivoInativo(valor, 1)}; }, 'A',
         'I', 'A', 'I', 'I'},
        {"ConverteProdutoServico", [&](ImportadorConversores& i) { return int{i.ConverteProdutoServico(valor, 1)}; },
         'P', 'S', 'P', 'S', 'P'}};
    for (const Letras& conversor : letras) {
      const auto [resultado, logado] = executa(conversor.converte);
      conta(conversor.nome, logado);
      const bool eh = texto.size() == 1;
      // Stays 0 unless the text is a single character, and 0 equals none of the letters.
      const char letra = eh ? static_cast<char>(std::toupper(static_cast<unsigned char>(texto[0]))) : 0;
      if (letra == conversor.primeira || letra == conversor.segunda) {
        EXPECT_FALSE(logado) << conversor.nome << " " << contexto;
        EXPECT_EQ(resultado, letra == conversor.primeira ? conversor.valorPrimeira : conversor.valorSegunda)
            << conversor.nome << " " << contexto;
      } else {
        // A letter with blanks around it is left open: it may be taken or logged. Everything else
        // that is not one of the two letters has to be logged.
        std::string sem;
        for (char ch : texto)
          if (ch != ' ' && ch != '\t') sem += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (sem.size() != 1 || (sem[0] != conversor.primeira && sem[0] != conversor.segunda)) {
          EXPECT_TRUE(logado) << conversor.nome << " " << contexto;
        }
      }
      if (logado) { EXPECT_EQ(resultado, conversor.reserva) << conversor.nome << " " << contexto; }
    }
    if (testing::Test::HasFailure()) return;
  }
}

// Each importer of the table on damaged and intact files: the invariants of every run; an intact
// file imports and reads back; a run that logged leaves the saved files as they were.
void ImportacaoFuzz::ExercitaImportadores(int entradas, const std::string& funcao) {
  const std::vector<ImportadorFuzz> tabela = ImportadoresFuzz();
  // Turned into UTF-8 because the entries come from the log, which is in that encoding.
  const std::string textoRecusado =
      Utf8FromAnsi(static_cast<const char*>(QVLeMensagem(CPPImportacaoV3::kMsgRegistroNaoGravado, kQVSistemaPP)));
  // Shared by all the importers of the call, so record numbers go on rising from one importer to
  // the next.
  int contador = 0;
  for (const ImportadorFuzz& importador : tabela) {
    // An empty funcao runs the whole table.
    if (!funcao.empty() && importador.funcao != funcao) continue;
    Fuzz fuzz("importer of " + importador.nome);
    std::vector<ImportadorFuzz> outros;
    for (const ImportadorFuzz& outro : tabela)
      if (outro.funcao != importador.funcao) outros.push_back(outro);
    for (int entrada = 0; entrada < entradas; ++entrada) {
      // Comes before the file is made, because the production reports write the key of the order
      // that this step saves.
      if (importador.limpa) {
        ASSERT_NO_FATAL_FAILURE(importador.limpa());
      }
      const ArquivoFuzz arquivo = GeraArquivoImportacao(fuzz, importador, outros, 6, contador);
      const std::string contexto = fuzz.Descreve(arquivo.bytes);
      // The state after clearing and before the run. It is not taken for an importer that has a
      // check of its own for damaged files.
      const std::string antes = importador.confereGravacao ? std::string() : importador.gravados();
      std::unique_ptr<CPPImportacaoV3> objeto = importador.cria();
      const ExecucaoImportacao execucao = Executa(*objeto, importador.funcao, arquivo.leiaute, arquivo.bytes);
      objeto.reset();
      ASSERT_NO_FATAL_FAILURE(ConfereExecucao(execucao, contexto));
      // A save that the server refused (27) leaves the others saved: only then may the files change.
      const bool recusado =
          !textoRecusado.empty() &&
          std::any_of(execucao.entradas.begin(), execucao.entradas.end(), [&](const std::string& e) {
            // Compares the end of the entry, since each begins with its line number.
            return e.size() >= textoRecusado.size() && e.compare(e.size() - textoRecusado.size(), std::string::npos,
                                                                 textoRecusado) == 0;
          });
      fuzz.Conta("result", std::to_string(execucao.resultado) + (arquivo.intacto ? " intact" : " damaged"));
      if (arquivo.intacto) {
        EXPECT_EQ(execucao.resultado, 1) << execucao.log << "\n" << contexto;
        // Reading back makes sense once the run has succeeded; after a failure the log printed
        // above says more.
        if (execucao.resultado == 1) importador.confere(arquivo.registros, contexto);
      } else if (importador.confereGravacao) {
        importador.confereGravacao(arquivo, execucao, contexto);
      } else if (execucao.resultado == 0 && !recusado) {
        // A damaged file that still imports without errors has nothing to compare here: its
        // records are new, but the values as made may no longer be the ones in the file.
        EXPECT_EQ(importador.gravados(), antes) << "saved after a logged error\n" << execucao.log << "\n" << contexto;
      }
      if (testing::Test::HasFailure()) return;
    }
  }
}

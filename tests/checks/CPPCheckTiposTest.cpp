// The order-type and resource-type checks over their fixture company: damage written as bytes at
// the records' offsets, each case one whole run whose lines are compared with the part of the run
// that the check sends (its identity lines at level 0, the record's lines at level 2).
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/codepage.h"
#include "tests/checks/EmpresaChecksTipos.h"

namespace {

// Used both to place expected lines in the run and to pick out the progress of these checks, so
// the text has to equal the title the run sends, down to the double spaces between words.
constexpr const char* kTituloTipoOP = "T I P O  D E  O P";
constexpr const char* kTituloTipoRecurso = "T I P O  D E  R E C U R S O";

// The records a case damages, each in its file.
enum class Alvo {
  kTipoAtivo,       // "TA"
  kTipoInativo,     // "TI"
  kUsuario0,        // "TA"'s first user
  kUsuario1,        // "TA"'s second user
  kMaquina,         // "MAQ"
  kPessoa,          // "PES"
  kOperacao0,       // "MAQ"'s operations
  kOperacao1,
  kContadorProprio, // the first operation's counter
  kContadorRecurso, // the second operation's counter, which updates the resource's
  // Belongs to the first operation: the expected lines show {QT} under {OP0}.
  kQuantidade,
  // The first operation's interval. It holds values and therefore needs a unit of measure.
  kIntervaloValor,
  // The second operation's interval. It holds dates, so a unit of measure in it is a fault.
  kIntervaloData,
  // Also the first operation's, which makes that operation the one with all four kinds of
  // definition.
  kDetalhe,
};

// One write into one record. The target is symbolic because the case tables are constants built
// before a fixture exists, while the record numbers are known only inside it; RegistroDe joins the
// two.
struct Escrita {
  Alvo alvo;
  // Counted from the start of the record. Nothing compares it with the record length, so an offset
  // beyond that would land in a later record.
  uint16_t deslocamento;
  // Any other size matches no branch of Escreve and writes nothing, leaving the case to run on
  // undamaged data.
  int tamanho;  // 1, 2 or 4 bytes; 0: the text in `texto` (with its terminator)
  // Cut down to the width in `tamanho`, so letters such as 'X' can be given as they are. Not used
  // when the size is 0.
  uint32_t valor;
  // Must be set when the size is 0, because a std::string is built from it; in the other cases it
  // is not read.
  const char* texto = nullptr;
};

// A line of a case: its level and its UTF-8 text, in which {TA}, {TI}, {MAQ}, {PES}, {OP0}, {OP1},
// {CT0}, {CT1}, {QT}, {IV0}, {IV1} and {DT} stand for the fixture's record numbers.
using LinhaCaso = std::pair<int, const char*>;

// Kept as numbers and literals, with no record number fixed, so that one table serves whatever
// numbers the fixture hands out.
struct Caso {
  const char* nome;
  // Applied in order before one run. Several writes may go to the same record, or to records of
  // different files.
  std::vector<Escrita> escritas;
  // These are the lines of the one check under test. Empty means that the damage must go
  // unreported.
  std::vector<LinhaCaso> linhas;
};

// The code starts at offset 32, so 'A' at 33 turns "TI" into a second "TA" and 't' at 32 gives
// "tA". The extra captions lie 25 bytes apart from 92: the third is at 92 + 2 * 25 = 142 and the
// fifth at 192, with their required flags at 220 to 224. A zero in the first byte is enough to
// empty a text. With first user 0xFFFFFFFF the second would wrap to record 0 in 32-bit arithmetic;
// the expected read failure for index 1 shows that it must not.
const Caso kCasosTipoOP[] = {
    {"deletion 1 skips the record whatever it holds", {{Alvo::kTipoAtivo, 219, 1, 1}, {Alvo::kTipoAtivo, 230, 1, 9}}, {}},
    {"deletion 2: presence-only code, no account, no users",
     {{Alvo::kTipoAtivo, 219, 1, 2}, {Alvo::kTipoAtivo, 32, 1, 't'}, {Alvo::kTipoAtivo, 8, 4, 0},
      {Alvo::kUsuario0, 0, 2, 0}},
     {{0, "Código: tA; Registro: {TA}"}, {2, "Flag de exclusão no registro - inválido!"}}},
    {"empty caption 3, whatever its required flag",
     {{Alvo::kTipoAtivo, 142, 1, 0}, {Alvo::kTipoAtivo, 222, 1, 1}},
     {{0, "Código: TA; Registro: {TA}"}, {2, "Texto para inf. extra 3 não informado(a)!"}}},
    {"active type with account 0", {{Alvo::kTipoAtivo, 8, 4, 0}},
     {{0, "Código: TA; Registro: {TA}"}, {2, "Referência nula para o plano de contas!"}}},
    {"deleted account", {{Alvo::kTipoAtivo, 8, 4, ChecksTipos::kContaExcluida}},
     {{0, "Código: TA; Registro: {TA}"}, {2, "A conta contábil foi excluída!"}}},
    {"inactive account of an inactive type", {{Alvo::kTipoInativo, 8, 4, ChecksTipos::kContaInativa}},
     {{0, "Código: TI; Registro: {TI}"}, {2, "A conta contábil está inativa!"}}},
    {"user 0 at index 0: its filler not looked at", {{Alvo::kUsuario0, 0, 2, 0}, {Alvo::kUsuario0, 9, 1, 5}},
     {{0, "Código: TA; Registro: {TA}"}, {2, "Registro usuário 0 -> Referência nula para o cadastro de usuários!"}}},
    {"first user 0 with one user: the users' header is read as that user",
     {{Alvo::kTipoAtivo, 4, 4, 0}, {Alvo::kTipoAtivo, 28, 2, 1}},
     {{0, "Código: TA; Registro: {TA}"}, {2, "Registro usuário 0 -> Referência nula para o cadastro de usuários!"}}},
    {"the second user's permission flag 2", {{Alvo::kUsuario1, 3, 1, 2}},
     {{0, "Código: TA; Registro: {TA}"}, {2, "Registro usuário 1 -> Valor do campo cancelamento - inválido!"}}},
    {"a named user's filler", {{Alvo::kUsuario1, 15, 1, 1}},
     {{0, "Código: TA; Registro: {TA}"}, {2, "Registro usuário 1 -> Filler contém informações!"}}},
    {"users past the end of the file, the second past 32 bits",
     {{Alvo::kTipoAtivo, 4, 4, 0xFFFFFFFFu}},
     {{0, "Código: TA; Registro: {TA}"},
      {2, "Registro usuário 0 -> Não foi possível ler o arquivo de permissões!"},
      {2, "Registro usuário 0 -> Referência nula para o cadastro de usuários!"},
      {2, "Registro usuário 1 -> Não foi possível ler o arquivo de permissões!"},
      {2, "Registro usuário 1 -> Referência nula para o cadastro de usuários!"}}},
    {"a repeated code is the later record's", {{Alvo::kTipoInativo, 33, 1, 'A'}},
     {{0, "Código: TA; Registro: {TI}"}, {2, "Código repetido!"}}},
    {"every rule of the type in its order",
     {{Alvo::kTipoAtivo, 42, 1, 0}, {Alvo::kTipoAtivo, 92, 1, 0}, {Alvo::kTipoAtivo, 192, 1, 0},
      {Alvo::kTipoAtivo, 220, 1, 2}, {Alvo::kTipoAtivo, 224, 1, 2}, {Alvo::kTipoAtivo, 217, 1, 2},
      {Alvo::kTipoAtivo, 225, 1, 2}, {Alvo::kTipoAtivo, 226, 1, 2}, {Alvo::kTipoAtivo, 227, 1, 2},
      {Alvo::kTipoAtivo, 218, 1, 'X'}, {Alvo::kTipoAtivo, 255, 1, 1}, {Alvo::kTipoAtivo, 24, 1, 1}},
     {{0, "Código: TA; Registro: {TA}"},
      {2, "Descrição não informado(a)!"},
      {2, "Texto para inf. extra 1 não informado(a)!"},
      {2, "Texto para inf. extra 5 não informado(a)!"},
      {2, "Obriga Inf Extra 1 - inválido!"},
      {2, "Obriga Inf Extra 5 - inválido!"},
      {2, "Flag de OP gerada no registro - inválido!"},
      {2, "Flag de utilização de múltiplas grades - inválido!"},
      {2, "Flag realiza entrada da produção em momento diferente ao do apontamento - inválido!"},
      {2, "Flag apontar ocorrências dos recursos - inválido!"},
      {2, "Indicador de ativo/inativo inválido!"},
      {2, "szFiller contém informações!"},
      {2, "lFiller contém informações!"}}},
    {"the untested bytes", {{Alvo::kTipoAtivo, 0, 4, 77}, {Alvo::kTipoAtivo, 30, 2, 0xFFFF}, {Alvo::kTipoAtivo, 229, 1, 9}},
     {}},
};

// An operation's reference is followed even when its flag says there should be none: counter 7 is
// reported as unwanted, then as unreadable, then tested as zeros, which yields the missing unit,
// names and digits. Flag value 2 is a fault but otherwise acts as switched on, as the detail and
// update flags show. A counter's names fill offsets 6 to 25 and 26 to 45, so the 'Z' at 45 proves
// that a name that should be empty is examined to its last byte. The two cases on the detail
// minimum expect silence.
const Caso kCasosTipoRecurso[] = {
    {"deletion 1 skips the record whatever it holds", {{Alvo::kMaquina, 73, 1, 1}, {Alvo::kMaquina, 71, 1, 0}}, {}},
    {"deletion 2: presence-only code", {{Alvo::kPessoa, 73, 1, 2}, {Alvo::kPessoa, 10, 1, 'p'}},
     {{0, "Código: pES; Registro: {PES}"}, {2, "Flag excluído - inválido!"}}},
    {"no details with first 5 and count 0", {{Alvo::kPessoa, 0, 4, 5}},
     {{0, "Código: PES; Registro: {PES}"},
      {2, "Tipo de Recurso: PES - Existem operações vinculadas a um tipo de recurso que não deve ser detalhado!"}}},
    {"no details: the operations are not walked", {{Alvo::kMaquina, 71, 1, 0}, {Alvo::kOperacao0, 0, 4, 0}},
     {{0, "Código: MAQ; Registro: {MAQ}"},
      {2, "Tipo de Recurso: MAQ - Existem operações vinculadas a um tipo de recurso que não deve ser detalhado!"}}},
    {"details without operations", {{Alvo::kPessoa, 71, 1, 1}},
     {{0, "Código: PES; Registro: {PES}"},
      {2, "Tipo de Recurso: PES - Referência inválida de operação para o tipo de recurso!"}}},
    {"kinds 0 and 3, and the type's rules in order",
     {{Alvo::kMaquina, 20, 1, 0}, {Alvo::kMaquina, 70, 1, 3}, {Alvo::kMaquina, 72, 1, 2}, {Alvo::kMaquina, 103, 1, 1},
      {Alvo::kPessoa, 70, 1, 0}},
     {{0, "Código: MAQ; Registro: {MAQ}"},
      {2, "Descrição não informado(a)!"},
      {2, "Tipo de recurso inválido!"},
      {2, "Flag ativo/inativo - inválido!"},
      {2, "cFiller contém informações!"},
      {0, "Código: PES; Registro: {PES}"},
      {2, "Tipo de recurso inválido!"}}},
    {"detail flag 2 still walks the operations", {{Alvo::kMaquina, 71, 1, 2}, {Alvo::kOperacao1, 0, 4, 0}},
     {{0, "Código: MAQ; Registro: {MAQ}"},
      {2, "Flag detalhar apontamento - inválido!"},
      {2, "Tipo de Recurso: MAQ -> Operação: {OP1} - Operação de produção não informada!"}}},
    {"a repeated code", {{Alvo::kPessoa, 10, 0, 0, "MAQ"}},
     {{0, "Código: MAQ; Registro: {PES}"}, {2, "Código repetido!"}}},
    {"an unknown production operation, flags and filler",
     {{Alvo::kOperacao0, 0, 4, 99}, {Alvo::kOperacao0, 21, 1, 2}, {Alvo::kOperacao0, 31, 1, 1}},
     {{0, "Código: MAQ; Registro: {MAQ}"},
      {2, "Tipo de Recurso: MAQ -> Operação: {OP0} - Não foi possível ler a operação de produção! Registro 99"},
      {2, "Tipo de Recurso: MAQ -> Operação: {OP0} - Flag aponta quantidade - inválido!"},
      {2, "Tipo de Recurso: MAQ -> Operação: {OP0} - cFiller contém informações!"}}},
    {"counter flag 0 with counter record 7: reported and record 7 still tested",
     {{Alvo::kOperacao0, 20, 1, 0}, {Alvo::kOperacao0, 4, 4, 7}},
     {{0, "Código: MAQ; Registro: {MAQ}"},
      {2, "Tipo de Recurso: MAQ -> Operação: {OP0} - Referência para contador não deve ser informada!"},
      {2, "Tipo de Recurso: MAQ -> Operação: {OP0} -> Contador: 7 - Não foi possível ler o contador!"},
      {2, "Tipo de Recurso: MAQ -> Operação: {OP0} -> Contador: 7 - Unidade de medida não informada!"},
      {2, "Tipo de Recurso: MAQ -> Operação: {OP0} -> Contador: 7 - Nomenclatura inicial não informado(a)!"},
      {2, "Tipo de Recurso: MAQ -> Operação: {OP0} -> Contador: 7 - Nomenclatura final não informado(a)!"},
      {2, "Tipo de Recurso: MAQ -> Operação: {OP0} -> Contador: 7 - Número de dígitos contém valor zero!"}}},
    {"the other switched-off references",
     {{Alvo::kOperacao0, 21, 1, 0}, {Alvo::kOperacao1, 22, 1, 0}, {Alvo::kOperacao0, 23, 1, 0}},
     {{0, "Código: MAQ; Registro: {MAQ}"},
      {2, "Tipo de Recurso: MAQ -> Operação: {OP0} - Referência para quantidade não deve ser informada!"},
      {2, "Tipo de Recurso: MAQ -> Operação: {OP0} - Referência para detalhe não deve ser informada!"},
      {2, "Tipo de Recurso: MAQ -> Operação: {OP1} - Referência para intervalo não deve ser informada!"}}},
    {"a counter of its own without unit, names and digits",
     {{Alvo::kContadorProprio, 0, 4, 0}, {Alvo::kContadorProprio, 4, 2, 0}, {Alvo::kContadorProprio, 6, 1, 0},
      {Alvo::kContadorProprio, 26, 1, 0}},
     {{0, "Código: MAQ; Registro: {MAQ}"},
      {2, "Tipo de Recurso: MAQ -> Operação: {OP0} -> Contador: {CT0} - Unidade de medida não informada!"},
      {2, "Tipo de Recurso: MAQ -> Operação: {OP0} -> Contador: {CT0} - Nomenclatura inicial não informado(a)!"},
      {2, "Tipo de Recurso: MAQ -> Operação: {OP0} -> Contador: {CT0} - Nomenclatura final não informado(a)!"},
      {2, "Tipo de Recurso: MAQ -> Operação: {OP0} -> Contador: {CT0} - Número de dígitos contém valor zero!"}}},
    {"a counter updating the resource's with unit, digits and names",
     {{Alvo::kContadorRecurso, 0, 4, 5}, {Alvo::kContadorRecurso, 4, 2, 3}, {Alvo::kContadorRecurso, 6, 1, 'A'},
      {Alvo::kContadorRecurso, 45, 1, 'Z'}},
     {{0, "Código: MAQ; Registro: {MAQ}"},
      {2, "Tipo de Recurso: MAQ -> Operação: {OP1} -> Contador: {CT1} - Ponteiro para unidade de medida não deve ser informado!"},
      {2, "Tipo de Recurso: MAQ -> Operação: {OP1} -> Contador: {CT1} - Número de dígitos não deve ser informado!"},
      {2, "Tipo de Recurso: MAQ -> Operação: {OP1} -> Contador: {CT1} - Nomenclatura Inicial contém informações!"},
      {2, "Tipo de Recurso: MAQ -> Operação: {OP1} -> Contador: {CT1} - Nomenclatura Final contém informações!"}}},
    {"counter flags, filler, and a unit of kind X",
     {{Alvo::kContadorProprio, 46, 1, 2}, {Alvo::kContadorProprio, 48, 1, 2}, {Alvo::kContadorProprio, 49, 1, 2},
      {Alvo::kContadorProprio, 63, 1, 1}, {Alvo::kContadorProprio, 50, 1, 'X'}},
     {{0, "Código: MAQ; Registro: {MAQ}"},
      {2, "Tipo de Recurso: MAQ -> Operação: {OP0} -> Contador: {CT0} - Flag obrigatório - inválido!"},
      {2, "Tipo de Recurso: MAQ -> Operação: {OP0} -> Contador: {CT0} - Flag sugerir contador inicial - inválido!"},
      {2, "Tipo de Recurso: MAQ -> Operação: {OP0} -> Contador: {CT0} - Flag inicial pode ser igual ao final - inválido!"},
      {2, "Tipo de Recurso: MAQ -> Operação: {OP0} -> Contador: {CT0} - cFiller contém informações!"},
      {2, "Tipo de Recurso: MAQ -> Operação: {OP0} -> Contador: {CT0} - Tipo unidade de medida produto/serviço inválido!"}}},
    {"an update flag 2 asks for no unit", {{Alvo::kContadorProprio, 47, 1, 2}},
     {{0, "Código: MAQ; Registro: {MAQ}"},
      {2, "Tipo de Recurso: MAQ -> Operação: {OP0} -> Contador: {CT0} - Flag atualizar contador recurso - inválido!"},
      {2, "Tipo de Recurso: MAQ -> Operação: {OP0} -> Contador: {CT0} - Ponteiro para unidade de medida não deve ser informado!"},
      {2, "Tipo de Recurso: MAQ -> Operação: {OP0} -> Contador: {CT0} - Número de dígitos não deve ser informado!"},
      {2, "Tipo de Recurso: MAQ -> Operação: {OP0} -> Contador: {CT0} - Nomenclatura Inicial contém informações!"},
      {2, "Tipo de Recurso: MAQ -> Operação: {OP0} -> Contador: {CT0} - Nomenclatura Final contém informações!"}}},
    {"a quantity's rules in order",
     {{Alvo::kQuantidade, 0, 4, 99}, {Alvo::kQuantidade, 4, 1, 0}, {Alvo::kQuantidade, 24, 1, 2}, {Alvo::kQuantidade, 31, 1, 1}},
     {{0, "Código: MAQ; Registro: {MAQ}"},
      {2, "Tipo de Recurso: MAQ -> Operação: {OP0} -> Quantidade: {QT} - Não foi possível ler a unidade de medida! Registro 99"},
      {2, "Tipo de Recurso: MAQ -> Operação: {OP0} -> Quantidade: {QT} - Nomenclatura não informado(a)!"},
      {2, "Tipo de Recurso: MAQ -> Operação: {OP0} -> Quantidade: {QT} - Flag obrigatório - inválido!"},
      {2, "Tipo de Recurso: MAQ -> Operação: {OP0} -> Quantidade: {QT} - cFiller contém informações!"}}},
    {"interval of kind 2", {{Alvo::kIntervaloValor, 45, 1, 2}, {Alvo::kIntervaloValor, 44, 1, 2}},
     {{0, "Código: MAQ; Registro: {MAQ}"},
      {2, "Tipo de Recurso: MAQ -> Operação: {OP0} -> Intervalo: {IV0} - Flag obrigatorio - inválido!"},
      {2, "Tipo de Recurso: MAQ -> Operação: {OP0} -> Intervalo: {IV0} - Tipo de intervalo inválido!"}}},
    {"interval of values without unit, of dates with one",
     {{Alvo::kIntervaloValor, 0, 4, 0}, {Alvo::kIntervaloValor, 24, 1, 0}, {Alvo::kIntervaloData, 2, 1, 1},
      {Alvo::kIntervaloData, 63, 1, 1}},
     {{0, "Código: MAQ; Registro: {MAQ}"},
      {2, "Tipo de Recurso: MAQ -> Operação: {OP0} -> Intervalo: {IV0} - Nomenclatura final não informado(a)!"},
      {2, "Tipo de Recurso: MAQ -> Operação: {OP0} -> Intervalo: {IV0} - Unidade de medida não informada!"},
      {2, "Tipo de Recurso: MAQ -> Operação: {OP1} -> Intervalo: {IV1} - cFiller contém informações!"},
      {2, "Tipo de Recurso: MAQ -> Operação: {OP1} -> Intervalo: {IV1} - Unidade de medida contém informações!"}}},
    {"detail maximum 0, name, flag and filler",
     {{Alvo::kDetalhe, 0, 2, 0}, {Alvo::kDetalhe, 4, 1, 0}, {Alvo::kDetalhe, 24, 1, 2}, {Alvo::kDetalhe, 25, 1, 1}},
     {{0, "Código: MAQ; Registro: {MAQ}"},
      {2, "Tipo de Recurso: MAQ -> Operação: {OP0} -> Detalhe: {DT} - Máxima de caracteres contém valor zero!"},
      {2, "Tipo de Recurso: MAQ -> Operação: {OP0} -> Detalhe: {DT} - Nomenclatura não informado(a)!"},
      {2, "Tipo de Recurso: MAQ -> Operação: {OP0} -> Detalhe: {DT} - Flag obrigatório - inválido!"},
      {2, "Tipo de Recurso: MAQ -> Operação: {OP0} -> Detalhe: {DT} - cFiller contém informações!"}}},
    {"detail minimum above its maximum, or 0", {{Alvo::kDetalhe, 2, 2, 500}}, {}},
    {"detail minimum 0", {{Alvo::kDetalhe, 2, 2, 0}}, {}},
};

// Turns the symbolic tables into real damage and real expectations. RodaCasos sends each write
// through Escreve and each expected line through Linhas, and both draw on the same record numbers
// of the fixture, so the damaged record and the reported one agree.
class CPPCheckTiposHost : public ChecksTipos {
 protected:
  // The progress of the version, settings, order-type and resource-type checks: the company's
  // other records count under their own checks.
  int Progresso() const { return host_.ProgressoDe({"V E R S Ã O", "M E S T R E", kTituloTipoOP, kTituloTipoRecurso}); }

 protected:
  // The file, record length and record number of a target.
  struct Registro {
    // Null only in the value returned for a target that no case of the switch handles.
    const char* arquivo;
    // The fixed length of each record in the file; multiplied by the number it gives the start of
    // the record.
    size_t tamanho;
    // Counted from 0, where record 0 is the file's header and the data records come after it.
    uint32_t numero;
  };
  // The only place that ties a target to its file and record length. A new target needs an entry
  // here, and its length must match the file's layout or the write falls into the wrong record.
  Registro RegistroDe(Alvo alvo) const {
    switch (alvo) {
      case Alvo::kTipoAtivo: return {"PPTOPCAB.DAT", 256, static_cast<uint32_t>(tipoOP_[0])};
      case Alvo::kTipoInativo: return {"PPTOPCAB.DAT", 256, static_cast<uint32_t>(tipoOP_[1])};
      case Alvo::kUsuario0: return {"PPTOPUSU.DAT", 16, primeiroUsuario_};
      // A type's users lie one after another, so the second is the record after the first.
      case Alvo::kUsuario1: return {"PPTOPUSU.DAT", 16, primeiroUsuario_ + 1};
      case Alvo::kMaquina: return {"PPTIPREC.DAT", 104, tipoRecurso_[0]};
      case Alvo::kPessoa: return {"PPTIPREC.DAT", 104, tipoRecurso_[1]};
      case Alvo::kOperacao0: return {"PPTROPRC.DAT", 32, operacao_[0]};
      case Alvo::kOperacao1: return {"PPTROPRC.DAT", 32, operacao_[1]};
      case Alvo::kContadorProprio: return {"PPTRCONT.DAT", 64, contador_[0]};
      case Alvo::kContadorRecurso: return {"PPTRCONT.DAT", 64, contador_[1]};
      case Alvo::kQuantidade: return {"PPTRQTDA.DAT", 32, quantidade_};
      case Alvo::kIntervaloValor: return {"PPTRINTV.DAT", 64, intervalo_[0]};
      case Alvo::kIntervaloData: return {"PPTRINTV.DAT", 64, intervalo_[1]};
      case Alvo::kDetalhe: return {"PPTRDETL.DAT", 32, detalhe_};
    }
    // Every target above has its case, so this is not reached now. A target added without one
    // would come out with a null file name and length 0.
    return {};
  }

  // At most one of the four branches applies, chosen by the size. The target's number comes from
  // the fixture's members and not from the files, so an earlier write that changes a reference
  // does not move a later one.
  void Escreve(const Escrita& escrita) const {
    const Registro registro = RegistroDe(escrita.alvo);
    // For example, offset 33 in record 2 of a file with 256-byte records is 256 * 2 + 33 = 545.
    const size_t posicao = registro.tamanho * registro.numero + escrita.deslocamento;
    // The terminator is written along with the text, so "MAQ" over a code takes four bytes and
    // ends there, whatever followed in the field. The bytes after the terminator stay as they
    // were.
    if (escrita.tamanho == 0) EscreveBytes(registro.arquivo, posicao, std::string(escrita.texto) + '\0');
    // The cast keeps the low byte, which holds every value the tables give with this size.
    if (escrita.tamanho == 1) EscreveByte(registro.arquivo, posicao, static_cast<uint8_t>(escrita.valor));
    if (escrita.tamanho == 2) EscreveWord(registro.arquivo, posicao, static_cast<uint16_t>(escrita.valor));
    if (escrita.tamanho == 4) EscreveLong(registro.arquivo, posicao, escrita.valor);
  }

  // A case's line in Windows-1252 with the fixture's record numbers put in.
  std::string Texto(const char* textoUtf8) const {
    // Built anew on each call, because the numbers belong to the running fixture. The braces are
    // part of the key, which keeps "TA" in "Código: TA" untouched while "{TA}" is replaced.
    const std::map<std::string, uint32_t> numeros = {
        {"{TA}", tipoOP_[0]},  {"{TI}", tipoOP_[1]},  {"{MAQ}", tipoRecurso_[0]}, {"{PES}", tipoRecurso_[1]},
        {"{OP0}", operacao_[0]}, {"{OP1}", operacao_[1]}, {"{CT0}", contador_[0]}, {"{CT1}", contador_[1]},
        {"{QT}", quantidade_},  {"{IV0}", intervalo_[0]}, {"{IV1}", intervalo_[1]}, {"{DT}", detalhe_}};
    // A copy, since the table's literal cannot be changed. After each replacement the search
    // starts again at the beginning, so a marker may occur more than once; it ends because the
    // digits put in cannot form a new marker.
    std::string texto = textoUtf8;
    for (const auto& [marca, numero] : numeros)
      for (size_t posicao = texto.find(marca); posicao != std::string::npos; posicao = texto.find(marca))
        texto.replace(posicao, marca.size(), std::to_string(numero));
    // Converted last, after the markers are gone, so that the finished line is in the same code
    // page as the lines of the run.
    return AnsiFromUtf8(texto.c_str());
  }

  // Keeps the order and the level of each line and changes the text alone. It needs the fixture's
  // record numbers, so it has to be called from inside a test.
  std::vector<LinhaCheck> Linhas(const std::vector<LinhaCaso>& linhas) const {
    std::vector<LinhaCheck> resultado;
    for (const auto& [nivel, texto] : linhas) resultado.push_back({nivel, Texto(texto)});
    return resultado;
  }

  // Takes a pointer and a count so that both tables, which differ in length, go through the same
  // loop.
  void RodaCasos(const char* titulo, const Caso* casos, size_t quantidade) {
    // The clean state is captured once, and every case starts from it; no case depends on the one
    // before.
    const auto limpo = Arquivos();
    for (size_t i = 0; i < quantidade; ++i) {
      const Caso& caso = casos[i];
      // Without the name a failure would show two lists of lines but not which row of the table
      // they came from.
      SCOPED_TRACE(caso.nome);
      for (const Escrita& escrita : caso.escritas) Escreve(escrita);
      // Damage does not make the run fail; it is expected to finish with 0 and to report through
      // its lines.
      EXPECT_EQ(Roda(), 0);
      // Just one check has expected lines here, so the comparison also demands that the rest of
      // the run stays silent, including the other of the two checks under test.
      EXPECT_EQ(host_.linhas, LinhasRun({{titulo, Linhas(caso.linhas)}}));
      // Done after each case, also when its expectations failed, so one wrong row does not spoil
      // the rows after it.
      empresa_.Restaura(limpo);
    }
  }
};

}  // namespace

// Fixes the baseline of 14 from which the later progress tests depart. The first operation has a
// counter, a quantity, an interval and a detail, the second a counter and an interval, which makes
// the six definitions.
TEST_F(CPPCheckTiposHost, TheCleanCompanyRunsSilentlyWithOneProgressPerRecordAndDefinition) {
  const auto antes = Arquivos();
  // Run with repair on, so that the comparison of the files below shows that repair leaves clean
  // data alone.
  EXPECT_EQ(Roda(true), 0);
  EXPECT_EQ(host_.linhas, LinhasRun());
  // Version and settings 1 each; order types 2, their users none; resource types 2, operations 2,
  // definitions 4 + 2.
  EXPECT_EQ(Progresso(), 1 + 1 + 2 + 2 + 2 + 6);
  EsperaSemMudanca(antes, Arquivos());
}

TEST_F(CPPCheckTiposHost, EachDamageOfAnOrderTypeGivesItsLines) {
  // The count is taken from the table itself, so a new row runs without any change here.
  RodaCasos(kTituloTipoOP, std::data(kCasosTipoOP), std::size(kCasosTipoOP));
}

TEST_F(CPPCheckTiposHost, EachDamageOfAResourceTypeGivesItsLines) {
  // The order types stay undamaged in these cases, so any line from their check would fail the
  // comparison.
  RodaCasos(kTituloTipoRecurso, std::data(kCasosTipoRecurso), std::size(kCasosTipoRecurso));
}

// The users are read as one list, again for each user while it cannot be read.
TEST_F(CPPCheckTiposHost, UsersThatCannotBeReadAreReportedEachUnderItsIndex) {
  // The failure is forced in the reading of the user list, with the files left undamaged, so both
  // lines come from the read and not from the data. The type's own identity line still appears
  // once, before them.
  base_.Usuario.FalhaMetodo("LeTodos", 2, E_FAIL);
  EXPECT_EQ(Roda(), 0);
  EXPECT_EQ(host_.linhas, LinhasRun({{kTituloTipoOP, Linhas({{0, "Código: TA; Registro: {TA}"},
                                                          {2, "Registro usuário 0 -> Não foi possível ler o usuário!"},
                                                          {2, "Registro usuário 1 -> Não foi possível ler o usuário!"}})}}));
}

TEST_F(CPPCheckTiposHost, AnOperationPastTheEndIsReadAsZerosAndCounted) {
  // Offset 8 of the resource type holds its number of operations. Raising it from 2 to 3 makes the
  // check ask for a record after the last one.
  EscreveWord("PPTIPREC.DAT", 104 * tipoRecurso_[0] + 8, 3);
  EXPECT_EQ(Roda(), 0);
  // The operations are consecutive, so the third has the number after the second's, and the
  // message must name that number although no such record exists.
  const std::string operacao = "Tipo de Recurso: MAQ -> Operação: " + std::to_string(operacao_[1] + 1) + " - ";
  // The unreadable record is reported and then tested as zeros. That gives one more line, for the
  // missing production operation; its zero flags agree with its zero references, so nothing is
  // said about counter, quantity, interval or detail.
  EXPECT_EQ(host_.linhas, LinhasRun({{kTituloTipoRecurso, {{0, Texto("Código: MAQ; Registro: {MAQ}")},
                                                        {2, AnsiFromUtf8((operacao + "Não foi possível ler a operação!").c_str())},
                                                        {2, AnsiFromUtf8((operacao + "Operação de produção não informada!").c_str())}}}}));
  // One more than the clean total, 15 instead of 14: the operation counts although it could not be
  // read, and as it refers to no definitions their six stay six.
  EXPECT_EQ(Progresso(), 1 + 1 + 2 + 2 + 3 + 6);
}

TEST_F(CPPCheckTiposHost, ATypeThatDoesNotDetailItsReportsCountsNoOperation) {
  // Offset 71 is the flag that asks for detailed reports. The operations and their definitions
  // remain in the files; they are just not visited.
  EscreveByte("PPTIPREC.DAT", 104 * tipoRecurso_[0] + 71, 0);
  EXPECT_EQ(Roda(), 0);
  // The total falls from 14 to 6, since the two operations and their six definitions drop out. The
  // line this damage produces is checked in the case table, so only the progress matters here.
  EXPECT_EQ(Progresso(), 1 + 1 + 2 + 2);
}

// Record 0 of the order types is never looked at; every other file's is reported and, with
// reparar, zeroed, and nothing else changes.
TEST_F(CPPCheckTiposHost, RecordZeroIsRepairedInEveryTestedFileButTheOrderTypes) {
  // The order is that of the expected lines: the types first, then their operations, then the four
  // kinds of definition.
  const char* testados[] = {"PPTIPREC.DAT", "PPTROPRC.DAT", "PPTRCONT.DAT", "PPTRQTDA.DAT", "PPTRINTV.DAT",
                            "PPTRDETL.DAT"};
  // Damaged like the others but with no expected line, which proves that this record is passed
  // over and not just that it was empty.
  EscreveByte("PPTOPCAB.DAT", 3, 1);
  // The users' file is kept out of the list because its line belongs to the order-type check, not
  // to the resource-type check.
  EscreveByte("PPTOPUSU.DAT", 3, 1);
  for (const char* arquivo : testados) EscreveByte(arquivo, 3, 1);
  std::vector<LinhaCheck> linhasRecurso;
  // Built from the same list that was damaged, so the files and their lines cannot drift apart.
  for (const char* arquivo : testados)
    linhasRecurso.push_back({2, AnsiFromUtf8((std::string("Registro zero do arquivo ") + arquivo + " contém informações!").c_str())});
  // Starts with the resource-type lines alone; the line for the users' file is put in afterwards.
  std::vector<LinhaCheck> esperadas = LinhasRun({{kTituloTipoRecurso, linhasRecurso}});
  const std::vector<LinhaCheck> tipoOP = Erros({"Registro zero do arquivo PPTOPUSU.DAT contém informações!"});
  // Six lines of the run come before the order-type check's own lines, so the users' line goes in
  // at index 6. A change in what the run sends before that point would shift this index.
  esperadas.insert(esperadas.begin() + 6, tipoOP.begin(), tipoOP.end());

  // Taken after the damage, so it holds the nonzero bytes and serves both as the state to be kept
  // and as the base for the repaired one.
  const auto antes = Arquivos();
  // The run without repair has to come first: after a repair there would be nothing left to
  // report.
  EXPECT_EQ(Roda(false), 0);
  EXPECT_EQ(host_.linhas, esperadas);
  SCOPED_TRACE("without reparar nothing changes");
  EsperaSemMudanca(antes, Arquivos());

  // The same lines are expected with repair on, so a record that gets cleared is still reported.
  EXPECT_EQ(Roda(true), 0);
  EXPECT_EQ(host_.linhas, esperadas);
  // A copy of the damaged state in which just the repaired bytes are cleared. PPTOPCAB.DAT is left
  // out, so its byte at offset 3 must still be 1 after the repair.
  auto reparados = antes;
  reparados["PPTOPUSU.DAT"][3] = '\0';
  for (const char* arquivo : testados) reparados[arquivo][3] = '\0';
  // Compares all the files, so a repair that touched anything beyond those seven bytes would show
  // up here.
  EsperaSemMudanca(reparados, Arquivos());
}

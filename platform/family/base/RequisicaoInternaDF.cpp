/*
 * Converts requisitions between three forms: a caller's record with nested arrays, a tree of
 * vectors, and the flat rows of one table file. A read loads and decodes the whole table, picks
 * what was asked for and copies it into task-allocator blocks. A change decodes the table, lets a
 * lambda edit the tree in memory and encodes everything again, so a failed step replaces nothing.
 * The encoder and the decoder must walk the tree in the same order, because counts and row order
 * are the sole links between a record and its children.
 */
#include "platform/family/base/RequisicaoInternaDF.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>

#include "platform/family/comum/ConsultaFamilia.h"

namespace {

const char kArquivoRequisicoes[] = "REQINT.DAT";
// Records start at byte 6 of a row: the 4-byte key, the kind byte and one reserved byte come
// first, with no padding because the row is packed on one byte.
constexpr size_t kInicioDados = offsetof(LinhaRequisicaoInternaDF, dados);

using Requisicoes = std::vector<RequisicaoInternaDF>;

// The file name is appended as it stands, so the directory must already end with a separator.
TabelaFamilia TabelaRequisicoes(const std::string& diretorio) {
  return TabelaFamilia(diretorio + kArquivoRequisicoes, sizeof(LinhaRequisicaoInternaDF));
}

// The rows of the requisitions, in order.
class Codificador {
 public:
  // Rows are appended to the caller's vector, which must outlive this object.
  explicit Codificador(TabelaFamilia::Registros& linhas) : linhas_(linhas) {}

  // Writes the record row, then its items depth first. With two items, the first having one
  // component and one bare attendance, and the second nothing, the kinds come out as R, I, C, A,
  // I.
  void Requisicao(const RequisicaoInternaDF& requisicao) {
    // Set before the first row is written, because Linha stamps this key on the rows of the whole
    // requisition.
    chave_ = requisicao.regRequisicao.ulChave;
    _REG_REQUISICAOINTERNAPS registro = requisicao.regRequisicao;
    // The count comes from the vector: the record's own may be stale, and the decoder relies on it
    // to know how many items follow.
    registro.ulQtdItens = static_cast<uint32_t>(requisicao.itens.size());
    // An address means nothing once it is in a file, so pointers are stored as null.
    registro.pregItens = nullptr;
    Linha(kLinhaRequisicao, registro);
    for (const ItemRequisicaoInternaDF& item : requisicao.itens) Item(item);
  }

 private:
  // Components, further entries and attendances follow the item in exactly this order.
  // Decodificador::Item expects the same sequence, so a change here needs the same change there
  // and makes existing tables unreadable.
  void Item(const ItemRequisicaoInternaDF& item) {
    _REG_ITEMREQUISICAOINTERNAPS registro = item.regItem;
    registro.ulQtdComposicao = static_cast<uint32_t>(item.composicao.size());
    registro.ulQtdAdicionais = static_cast<uint32_t>(item.adicionais.size());
    registro.ulQtdAtendimentos = static_cast<uint32_t>(item.atendimentos.size());
    registro.pregComposicao = nullptr;
    registro.pregAdicionais = nullptr;
    registro.pregAtendimentos = nullptr;
    Linha(kLinhaItem, registro);
    for (const auto& composicao : item.composicao) Linha(kLinhaComposicaoItem, composicao);
    for (const auto& adicional : item.adicionais) Linha(kLinhaAdicionalItem, adicional);
    for (const AtendimentoDF& atendimento : item.atendimentos) Atendimento(atendimento);
  }

  void Atendimento(const AtendimentoDF& atendimento) {
    _REG_ATENDIMENTOPS registro = atendimento.regAtendimento;
    registro.ulQtdComposicao = static_cast<uint32_t>(atendimento.composicao.size());
    registro.ulQtdAdicionais = static_cast<uint32_t>(atendimento.adicionais.size());
    registro.pregComposicao = nullptr;
    registro.pregAdicionais = nullptr;
    Linha(kLinhaAtendimento, registro);
    for (const auto& composicao : atendimento.composicao) Linha(kLinhaComposicaoAtendimento, composicao);
    // Sub-entries go directly after their own entry, before the next one. Grouping them at the end
    // would break the decoder, which reads them as soon as it has the entry's count.
    for (const AdicionalAtendimentoDF& adicional : atendimento.adicionais) {
      _REG_ATENDIMENTO_ADICIONALPS entrada = adicional.regAdicional;
      entrada.ulQtdSubitens = static_cast<uint32_t>(adicional.subitens.size());
      entrada.pregSubitens = nullptr;
      Linha(kLinhaAdicionalAtendimento, entrada);
      for (const auto& subitem : adicional.subitens) Linha(kLinhaSubitemAdicional, subitem);
    }
  }

  // Wraps one record of a fixed layout in a row. The assertion stops the build if a record type
  // outgrows the data area, and the copy is bytewise, so T must be trivially copyable.
  template <class T>
  void Linha(uint8_t tipo, const T& registro) {
    static_assert(sizeof(T) <= sizeof(LinhaRequisicaoInternaDF::dados));
    // Zeroed first so that the tail behind a short record has defined content: a 24-byte component
    // leaves 566 zero bytes of the 590.
    LinhaRequisicaoInternaDF linha{};
    linha.ulChave = chave_;
    linha.cTipo = tipo;
    std::memcpy(linha.dados, &registro, sizeof(T));
    const auto* bytes = reinterpret_cast<const uint8_t*>(&linha);
    linhas_.emplace_back(bytes, bytes + sizeof linha);
  }

  TabelaFamilia::Registros& linhas_;
  uint32_t chave_ = 0;
};

TabelaFamilia::Registros Codifica(const Requisicoes& requisicoes) {
  TabelaFamilia::Registros linhas;
  Codificador codificador(linhas);
  for (const RequisicaoInternaDF& requisicao : requisicoes) codificador.Requisicao(requisicao);
  return linhas;
}

// The requisitions of the rows; false when the rows do not follow the counts of their records.
class Decodificador {
 public:
  // Keeps a reference to the rows, so they must stay alive and unchanged while decoding runs.
  explicit Decodificador(const TabelaFamilia::Registros& linhas) : linhas_(linhas) {}

  // Each pass must start at a requisition row and consumes just the rows its counts announce. A
  // surplus row is therefore caught on the next pass, where it is not of the requisition kind.
  // After a false return the output may hold the requisitions decoded so far.
  bool Todas(Requisicoes& requisicoes) {
    requisicoes.clear();
    while (proxima_ < linhas_.size()) {
      RequisicaoInternaDF requisicao;
      // The first row fixes the key for this pass; Le then refuses a row carrying another key, so
      // a count that is too large cannot swallow rows of the next requisition.
      chave_ = Linha(proxima_).ulChave;
      if (!Le(kLinhaRequisicao, requisicao.regRequisicao)) return false;
      for (uint32_t i = 0; i < requisicao.regRequisicao.ulQtdItens; ++i) {
        requisicao.itens.emplace_back();
        if (!Item(requisicao.itens.back())) return false;
      }
      requisicoes.push_back(std::move(requisicao));
    }
    return true;
  }

 private:
  // The counts in regItem are valid only once Le has filled it, so the left-to-right evaluation of
  // this condition matters.
  bool Item(ItemRequisicaoInternaDF& item) {
    if (!Le(kLinhaItem, item.regItem) || !Lista(kLinhaComposicaoItem, item.regItem.ulQtdComposicao, item.composicao) ||
        !Lista(kLinhaAdicionalItem, item.regItem.ulQtdAdicionais, item.adicionais))
      return false;
    for (uint32_t i = 0; i < item.regItem.ulQtdAtendimentos; ++i) {
      item.atendimentos.emplace_back();
      AtendimentoDF& atendimento = item.atendimentos.back();
      if (!Le(kLinhaAtendimento, atendimento.regAtendimento) ||
          !Lista(kLinhaComposicaoAtendimento, atendimento.regAtendimento.ulQtdComposicao, atendimento.composicao))
        return false;
      for (uint32_t j = 0; j < atendimento.regAtendimento.ulQtdAdicionais; ++j) {
        atendimento.adicionais.emplace_back();
        AdicionalAtendimentoDF& adicional = atendimento.adicionais.back();
        if (!Le(kLinhaAdicionalAtendimento, adicional.regAdicional) ||
            !Lista(kLinhaSubitemAdicional, adicional.regAdicional.ulQtdSubitens, adicional.subitens))
          return false;
      }
    }
    return true;
  }

  // The list grows row by row and nothing is reserved from the count, so a damaged, huge count
  // fails at the first row that does not match instead of asking for that much memory. A count of
  // 0 consumes no row.
  template <class T>
  bool Lista(uint8_t tipo, uint32_t quantidade, std::vector<T>& lista) {
    for (uint32_t i = 0; i < quantidade; ++i) {
      T registro;
      if (!Le(tipo, registro)) return false;
      lista.push_back(registro);
    }
    return true;
  }

  // Takes the next row if it has the expected kind and the current key. The position advances on
  // success alone; for example, expecting a component while an attendance is next returns false
  // and stays on that row.
  template <class T>
  bool Le(uint8_t tipo, T& registro) {
    if (proxima_ >= linhas_.size()) return false;
    const LinhaRequisicaoInternaDF& linha = Linha(proxima_);
    if (linha.cTipo != tipo || linha.ulChave != chave_) return false;
    std::memcpy(static_cast<void*>(&registro), linhas_[proxima_].data() + kInicioDados, sizeof(T));
    ++proxima_;
    return true;
  }

  // Viewing the bytes as a row works at any address because the struct is packed on one byte. The
  // index is not checked here: Todas and Le compare proxima_ with the row count before calling.
  const LinhaRequisicaoInternaDF& Linha(size_t indice) const {
    return *reinterpret_cast<const LinhaRequisicaoInternaDF*>(linhas_[indice].data());
  }

  const TabelaFamilia::Registros& linhas_;
  // Index of the next unread row, shared by the nested readers, which is how they continue where
  // the previous one stopped.
  size_t proxima_ = 0;
  uint32_t chave_ = 0;
};

HRESULT Decodifica(const TabelaFamilia::Registros& linhas, Requisicoes& requisicoes) {
  if (!Decodificador(linhas).Todas(requisicoes)) return HRESULT_FROM_WIN32(ERROR_FILE_INVALID);
  return S_OK;
}

HRESULT LeTabela(const std::string& diretorio, Requisicoes& requisicoes) {
  TabelaFamilia::Registros linhas;
  if (const HRESULT hr = TabelaRequisicoes(diretorio).Le(linhas); FAILED(hr)) return hr;
  return Decodifica(linhas, requisicoes);
}

// One exclusive change of the table: the alteration's failure leaves it as it was.
HRESULT AlteraTabela(const std::string& diretorio, const std::function<HRESULT(Requisicoes&)>& alteracao) {
  return TabelaRequisicoes(diretorio).Altera([&](TabelaFamilia::Registros& linhas) -> HRESULT {
    Requisicoes requisicoes;
    if (const HRESULT hr = Decodifica(linhas, requisicoes); FAILED(hr)) return hr;
    if (const HRESULT hr = alteracao(requisicoes); FAILED(hr)) return hr;
    // Reached only when decoding and the alteration both succeeded; until then the rows handed in
    // by Altera are untouched, even if the lambda has already edited part of the tree.
    linhas = Codifica(requisicoes);
    return S_OK;
  });
}

// Linear search that returns the first match or null. The pointer goes into the vector, so it must
// not be used after an insertion or removal.
RequisicaoInternaDF* Procura(Requisicoes& requisicoes, uint32_t chave) {
  for (RequisicaoInternaDF& requisicao : requisicoes)
    if (requisicao.regRequisicao.ulChave == chave) return &requisicao;
  return nullptr;
}

// A caller's array of `quantidade` elements (its own element type T, or opaque bytes read as T).
template <class T, class Origem>
HRESULT CopiaDoChamador(const Origem* origem, uint32_t quantidade, std::vector<T>& destino) {
  destino.clear();
  // With a count of 0 the pointer is not looked at, so null and non-null are equally accepted.
  if (quantidade == 0) return S_OK;
  if (!origem) return E_POINTER;
  // The count is in elements, not bytes: for opaque data declared as uint8_t*, a count of 3 read
  // as 16-byte elements covers 48 bytes.
  const T* elementos = reinterpret_cast<const T*>(origem);
  destino.assign(elementos, elementos + quantidade);
  return S_OK;
}

// The requisition of a caller's record, through its nested arrays (which stay the caller's).
HRESULT DoRegistro(const _REG_REQUISICAOINTERNAPS& registro, RequisicaoInternaDF& requisicao) {
  // The copy still carries the caller's pointers and counts. That is harmless as long as later
  // code uses the vectors instead, as Codificador and ParaRegistro do. On a failure below the
  // result is left half filled and must be discarded.
  requisicao.regRequisicao = registro;
  std::vector<_REG_ITEMREQUISICAOINTERNAPS> itens;
  if (const HRESULT hr = CopiaDoChamador(registro.pregItens, registro.ulQtdItens, itens); FAILED(hr)) return hr;
  requisicao.itens.clear();
  for (const _REG_ITEMREQUISICAOINTERNAPS& regItem : itens) {
    ItemRequisicaoInternaDF item;
    item.regItem = regItem;
    // Holds the flat attendance records while each is turned into an AtendimentoDF with vectors of
    // its own.
    std::vector<_REG_ATENDIMENTOPS> atendimentos;
    if (const HRESULT hr = CopiaDoChamador(regItem.pregComposicao, regItem.ulQtdComposicao, item.composicao); FAILED(hr))
      return hr;
    if (const HRESULT hr = CopiaDoChamador(regItem.pregAdicionais, regItem.ulQtdAdicionais, item.adicionais); FAILED(hr))
      return hr;
    if (const HRESULT hr = CopiaDoChamador(regItem.pregAtendimentos, regItem.ulQtdAtendimentos, atendimentos);
        FAILED(hr))
      return hr;
    for (const _REG_ATENDIMENTOPS& regAtendimento : atendimentos) {
      AtendimentoDF atendimento;
      atendimento.regAtendimento = regAtendimento;
      std::vector<_REG_ATENDIMENTO_ADICIONALPS> adicionais;
      if (const HRESULT hr = CopiaDoChamador(regAtendimento.pregComposicao, regAtendimento.ulQtdComposicao,
                                             atendimento.composicao);
          FAILED(hr))
        return hr;
      if (const HRESULT hr = CopiaDoChamador(regAtendimento.pregAdicionais, regAtendimento.ulQtdAdicionais, adicionais);
          FAILED(hr))
        return hr;
      for (const _REG_ATENDIMENTO_ADICIONALPS& regAdicional : adicionais) {
        AdicionalAtendimentoDF adicional;
        adicional.regAdicional = regAdicional;
        if (const HRESULT hr = CopiaDoChamador(regAdicional.pregSubitens, regAdicional.ulQtdSubitens, adicional.subitens);
            FAILED(hr))
          return hr;
        atendimento.adicionais.push_back(std::move(adicional));
      }
      item.atendimentos.push_back(std::move(atendimento));
    }
    requisicao.itens.push_back(std::move(item));
  }
  return S_OK;
}

// The blocks of one answer: freed together unless the answer is complete and kept.
class BlocosResposta {
 public:
  BlocosResposta() = default;
  // Copying is disabled because two owners would free the same blocks twice.
  BlocosResposta(const BlocosResposta&) = delete;
  BlocosResposta& operator=(const BlocosResposta&) = delete;
  ~BlocosResposta() {
    if (!mantidos_)
      for (void* bloco : blocos_) CoTaskMemFree(bloco);
  }

  // A block holding `elementos` (null for none); false when the allocation fails.
  template <class T>
  bool Copia(const std::vector<T>& elementos, T*& bloco) {
    if (!CopiaParaTarefaFamilia(elementos, &bloco)) return false;
    // Registered at once, so that a later failed allocation also releases this block. An empty
    // list has no block to register.
    if (bloco) blocos_.push_back(bloco);
    return true;
  }
  // From here on the blocks belong to whoever receives the record, and the destructor leaves them
  // alone.
  void Mantem() { mantidos_ = true; }

 private:
  std::vector<void*> blocos_;
  bool mantidos_ = false;
};

// The caller's record of a requisition, every nested array in a block of its own; the record is
// written only when every block was allocated.
HRESULT ParaRegistro(const RequisicaoInternaDF& requisicao, _REG_REQUISICAOINTERNAPS& saida) {
  // Blocks are built from the deepest level outwards, because a parent's record must already hold
  // its children's addresses when it is copied into a block itself. Any early return below frees
  // through this object what was allocated so far.
  BlocosResposta blocos;
  std::vector<_REG_ITEMREQUISICAOINTERNAPS> itens;
  for (const ItemRequisicaoInternaDF& item : requisicao.itens) {
    std::vector<_REG_ATENDIMENTOPS> atendimentos;
    for (const AtendimentoDF& atendimento : item.atendimentos) {
      std::vector<_REG_ATENDIMENTO_ADICIONALPS> adicionais;
      for (const AdicionalAtendimentoDF& adicional : atendimento.adicionais) {
        _REG_ATENDIMENTO_ADICIONALPS entrada = adicional.regAdicional;
        SubitemAdicionalDF* subitens = nullptr;
        if (!blocos.Copia(adicional.subitens, subitens)) return E_OUTOFMEMORY;
        entrada.ulQtdSubitens = static_cast<uint32_t>(adicional.subitens.size());
        // The record declares this array as raw bytes, so the typed block is handed over as a byte
        // pointer while the count stays in 16-byte elements.
        entrada.pregSubitens = reinterpret_cast<uint8_t*>(subitens);
        adicionais.push_back(entrada);
      }
      _REG_ATENDIMENTOPS registro = atendimento.regAtendimento;
      _REG_ATENDIMENTO_COMPOSICAOPS* composicao = nullptr;
      _REG_ATENDIMENTO_ADICIONALPS* blocoAdicionais = nullptr;
      if (!blocos.Copia(atendimento.composicao, composicao) || !blocos.Copia(adicionais, blocoAdicionais))
        return E_OUTOFMEMORY;
      registro.ulQtdComposicao = static_cast<uint32_t>(atendimento.composicao.size());
      registro.pregComposicao = composicao;
      registro.ulQtdAdicionais = static_cast<uint32_t>(adicionais.size());
      registro.pregAdicionais = blocoAdicionais;
      atendimentos.push_back(registro);
    }
    _REG_ITEMREQUISICAOINTERNAPS registro = item.regItem;
    _REG_COMPOSICAO_ITEM_REQUISICAOPS* composicao = nullptr;
    AdicionalItemDF* adicionais = nullptr;
    _REG_ATENDIMENTOPS* blocoAtendimentos = nullptr;
    if (!blocos.Copia(item.composicao, composicao) || !blocos.Copia(item.adicionais, adicionais) ||
        !blocos.Copia(atendimentos, blocoAtendimentos))
      return E_OUTOFMEMORY;
    // Counts and pointers are rewritten together from the vectors, so the reader never sees a
    // stale count beside a new array.
    registro.ulQtdComposicao = static_cast<uint32_t>(item.composicao.size());
    registro.pregComposicao = composicao;
    registro.ulQtdAdicionais = static_cast<uint32_t>(item.adicionais.size());
    registro.pregAdicionais = reinterpret_cast<uint8_t*>(adicionais);
    registro.ulQtdAtendimentos = static_cast<uint32_t>(atendimentos.size());
    registro.pregAtendimentos = blocoAtendimentos;
    itens.push_back(registro);
  }
  _REG_REQUISICAOINTERNAPS registro = requisicao.regRequisicao;
  _REG_ITEMREQUISICAOINTERNAPS* blocoItens = nullptr;
  if (!blocos.Copia(itens, blocoItens)) return E_OUTOFMEMORY;
  registro.ulQtdItens = static_cast<uint32_t>(itens.size());
  registro.pregItens = blocoItens;
  // Ownership is released only after the last allocation has succeeded; doing it earlier would
  // leak the blocks on a failure.
  blocos.Mantem();
  saida = registro;
  return S_OK;
}

// What is left to serve of the item is cancelled.
void CancelaItem(_REG_ITEMREQUISICAOINTERNAPS& item) {
  item.cItemCancelado = 1;
  // Amounts are compared as the scaled integers of CY, with four decimals. Ordered 10 (100000) and
  // served 4 (40000) leaves 6 (60000) cancelled; an item served beyond its quantity gives 0, not a
  // negative amount. The result replaces the earlier value, so cancelling an item twice changes
  // nothing more.
  const int64_t pendente = item.vQuantidade.int64 - item.vQuantidadeAtendida.int64;
  item.vQuantidadeCancelada.int64 = std::max<int64_t>(pendente, 0);
}

}  // namespace

// The caller's record is written by ParaRegistro alone, at its very end, so a failure before that
// leaves it unchanged.
HRESULT QVDF_RequisicaoInterna::Le(uint32_t ulChave, _REG_REQUISICAOINTERNAPS* pregRequisicao) {
  if (const HRESULT hr = Entrada("Le"); FAILED(hr)) return hr;
  if (!pregRequisicao) return E_POINTER;
  Requisicoes requisicoes;
  if (const HRESULT hr = LeTabela(Sessao().diretorio, requisicoes); FAILED(hr)) return hr;
  const RequisicaoInternaDF* requisicao = Procura(requisicoes, ulChave);
  if (!requisicao) return kFamiliaNaoEncontrado;
  return ParaRegistro(*requisicao, *pregRequisicao);
}

// Replaces a stored requisition as a whole: items or attendances absent from the given record
// disappear from the table. An unknown key is an error, never a creation.
HRESULT QVDF_RequisicaoInterna::Grava(_REG_REQUISICAOINTERNAPS regRequisicao, uint32_t* pulChave) {
  if (const HRESULT hr = Entrada("Grava"); FAILED(hr)) return hr;
  if (!pulChave) return E_POINTER;
  RequisicaoInternaDF gravada;
  // The caller's nested arrays are copied before the table is opened, so a count without an array
  // is refused without starting a change.
  if (const HRESULT hr = DoRegistro(regRequisicao, gravada); FAILED(hr)) return hr;
  const uint32_t chave = regRequisicao.ulChave;
  const HRESULT hr = AlteraTabela(Sessao().diretorio, [&](Requisicoes& requisicoes) -> HRESULT {
    RequisicaoInternaDF* requisicao = Procura(requisicoes, chave);
    if (!requisicao) return kFamiliaNaoEncontrado;
    *requisicao = std::move(gravada);
    return S_OK;
  });
  if (SUCCEEDED(hr)) *pulChave = chave;
  return hr;
}

// The key inside the given record is ignored; the one assigned is returned through pulChave.
HRESULT QVDF_RequisicaoInterna::Inclui(_REG_REQUISICAOINTERNAPS regRequisicao, uint32_t* pulChave) {
  if (const HRESULT hr = Entrada("Inclui"); FAILED(hr)) return hr;
  if (!pulChave) return E_POINTER;
  RequisicaoInternaDF nova;
  if (const HRESULT hr = DoRegistro(regRequisicao, nova); FAILED(hr)) return hr;
  uint32_t chave = 0;
  // The greatest key is looked up inside the exclusive change, so two simultaneous creations
  // cannot arrive at the same number. Keys 3 and 7 give 8, and an empty table gives 1.
  const HRESULT hr = AlteraTabela(Sessao().diretorio, [&](Requisicoes& requisicoes) -> HRESULT {
    for (const RequisicaoInternaDF& requisicao : requisicoes)
      chave = std::max(chave, requisicao.regRequisicao.ulChave);
    // One more would wrap around to 0, a key that GravaRequisicoesInternasDF refuses.
    if (chave == UINT32_MAX) return HRESULT_FROM_WIN32(ERROR_FILE_INVALID);
    // Raises the captured variable as well as the record's key, which is what the caller receives
    // once the change has succeeded.
    nova.regRequisicao.ulChave = ++chave;
    requisicoes.push_back(std::move(nova));
    return S_OK;
  });
  if (SUCCEEDED(hr)) *pulChave = chave;
  return hr;
}

// The numbers in pusItens are zero-based positions in the requisition's item list. An empty list
// may come with a null pointer, yet the key must still exist.
HRESULT QVDF_RequisicaoInterna::CancelaItens(uint32_t ulChave, uint32_t ulQtd, const uint16_t* pusItens) {
  if (const HRESULT hr = Entrada("CancelaItens"); FAILED(hr)) return hr;
  if (ulQtd > 0 && !pusItens) return E_POINTER;
  return AlteraTabela(Sessao().diretorio, [&](Requisicoes& requisicoes) -> HRESULT {
    RequisicaoInternaDF* requisicao = Procura(requisicoes, ulChave);
    if (!requisicao) return kFamiliaNaoEncontrado;
    for (uint32_t i = 0; i < ulQtd; ++i) {
      // A bad position ends the whole call. Items already cancelled in earlier rounds exist only
      // in the decoded copy, which is then dropped, so either the full list takes effect or
      // nothing does.
      if (pusItens[i] >= requisicao->itens.size()) return kFamiliaNaoEncontrado;
      CancelaItem(requisicao->itens[pusItens[i]].regItem);
    }
    return S_OK;
  });
}

// Several requisitions may share a code; their keys come back in table order, in a task-allocator
// block the caller frees. No match is a success with a count of 0. The outputs are cleared before
// the table is read, so a failed read leaves 0 and null.
HRESULT QVDF_RequisicaoInterna::BuscaPorCodigo(const char* szCodigo, uint32_t* pulQtd, uint32_t** ppulChaves) {
  if (const HRESULT hr = Entrada("BuscaPorCodigo"); FAILED(hr)) return hr;
  if (!szCodigo || !pulQtd || !ppulChaves) return E_POINTER;
  *pulQtd = 0;
  *ppulChaves = nullptr;
  Requisicoes requisicoes;
  if (const HRESULT hr = LeTabela(Sessao().diretorio, requisicoes); FAILED(hr)) return hr;
  std::vector<uint32_t> chaves;
  for (const RequisicaoInternaDF& requisicao : requisicoes)
    if (TextoCampoFamilia(requisicao.regRequisicao.szCodigo, sizeof(_REG_REQUISICAOINTERNAPS::szCodigo)) == szCodigo)
      chaves.push_back(requisicao.regRequisicao.ulChave);
  // The count is set only after the block exists, so a failed allocation cannot leave a count
  // without an array.
  if (!CopiaParaTarefaFamilia(chaves, ppulChaves)) return E_OUTOFMEMORY;
  *pulQtd = static_cast<uint32_t>(chaves.size());
  return S_OK;
}

// Checks the keys before writing. A duplicate would be unreachable, since Procura stops at the
// first match, and 0 is a key that Inclui never assigns.
HRESULT GravaRequisicoesInternasDF(const std::string& empresa, const std::vector<RequisicaoInternaDF>& requisicoes) {
  std::set<uint32_t> chaves;
  for (const RequisicaoInternaDF& requisicao : requisicoes)
    if (requisicao.regRequisicao.ulChave == 0 || !chaves.insert(requisicao.regRequisicao.ulChave).second)
      return E_INVALIDARG;
  return SemeiaTabelaFamilia(empresa, "DF", kArquivoRequisicoes, sizeof(LinhaRequisicaoInternaDF),
                             Codifica(requisicoes));
}

HRESULT LeRequisicoesInternasDF(const std::string& empresa, std::vector<RequisicaoInternaDF>& requisicoes) {
  // Cleared first so that a company without a directory yields an empty list and not the caller's
  // previous content.
  requisicoes.clear();
  const std::string diretorio = DiretorioModuloEmpresa(empresa, "DF");
  if (diretorio.empty()) return kFamiliaSemDiretorio;
  return LeTabela(diretorio, requisicoes);
}

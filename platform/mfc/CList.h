// The framework's typed doubly linked list, as the screen controls keep their registrations in
// it: values of TYPE passed as ARG_TYPE, walked from a POSITION (an opaque pointer to a node; null
// past the end). Nodes are taken from blocks of nBlockSize nodes allocated together; a removed
// node goes back to the free nodes and blocks are freed only by RemoveAll and the destructor.
//
// Kept of the framework's `CList`: the operations' names, POSITION staying valid until its node is removed,
// GetNext returning the value at the position and moving it on, Find comparing with ==.
// Not kept: serialisation, diagnostics, the sorting and index helpers. One thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/mfc/CObject.h"

struct CListPosition;
using POSITION = CListPosition*;

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
 public:
  explicit CList(intptr_t nBlockSize = 10) : m_nBlockSize(nBlockSize > 0 ? nBlockSize : 1) {}
  CList(const CList&) = delete;
  CList& operator=(const CList&) = delete;
  ~CList() override { RemoveAll(); }

  intptr_t GetCount() const { return m_nCount; }
  bool IsEmpty() const { return m_nCount == 0; }
  // The number of node blocks allocated so far, for callers that pin the growth.
  intptr_t GetBlockCount() const { return static_cast<intptr_t>(m_blocos.size()); }

  POSITION AddHead(ARG_TYPE newElement) { return Insere(nullptr, m_pNodeHead, newElement); }
  POSITION AddTail(ARG_TYPE newElement) { return Insere(m_pNodeTail, nullptr, newElement); }

  POSITION GetHeadPosition() const { return Posicao(m_pNodeHead); }
  POSITION GetTailPosition() const { return Posicao(m_pNodeTail); }
  TYPE& GetNext(POSITION& rPosition) {
    CNode* no = No(rPosition);
    rPosition = Posicao(no->pNext);
    return no->Dado();
  }
  const TYPE& GetNext(POSITION& rPosition) const {
    CNode* no = No(rPosition);
    rPosition = Posicao(no->pNext);
    return no->Dado();
  }
  TYPE& GetAt(POSITION position) { return No(position)->Dado(); }
  const TYPE& GetAt(POSITION position) const { return No(position)->Dado(); }

  // The first position at or after startAfter's successor (the head without one) whose value
  // equals searchValue; null when none does.
  POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const {
    CNode* no = startAfter == nullptr ? m_pNodeHead : No(startAfter)->pNext;
    for (; no != nullptr; no = no->pNext) {
      if (no->Dado() == searchValue) return Posicao(no);
    }
    return nullptr;
  }

  void RemoveAt(POSITION position) {
    CNode* no = No(position);
    (no->pPrev != nullptr ? no->pPrev->pNext : m_pNodeHead) = no->pNext;
    (no->pNext != nullptr ? no->pNext->pPrev : m_pNodeTail) = no->pPrev;
    Libera(no);
  }

  void RemoveAll() {
    for (CNode* no = m_pNodeHead; no != nullptr; no = no->pNext) no->Dado().~TYPE();
    m_pNodeHead = m_pNodeTail = m_pNodeFree = nullptr;
    m_nCount = 0;
    m_blocos.clear();
  }

 private:
  // Trivial storage, so that a block of nodes exists before any value is built in it.
  struct CNode {
    CNode* pNext;
    CNode* pPrev;
    alignas(TYPE) unsigned char dado[sizeof(TYPE)];
    TYPE& Dado() { return *std::launder(reinterpret_cast<TYPE*>(dado)); }
  };

  static POSITION Posicao(CNode* no) { return reinterpret_cast<POSITION>(no); }
  static CNode* No(POSITION position) { return reinterpret_cast<CNode*>(position); }

  POSITION Insere(CNode* anterior, CNode* seguinte, ARG_TYPE valor) {
    CNode* no = NovoNo();
    new (no->dado) TYPE(valor);
    no->pPrev = anterior;
    no->pNext = seguinte;
    (anterior != nullptr ? anterior->pNext : m_pNodeHead) = no;
    (seguinte != nullptr ? seguinte->pPrev : m_pNodeTail) = no;
    ++m_nCount;
    return Posicao(no);
  }

  CNode* NovoNo() {
    if (m_pNodeFree == nullptr) NovoBloco();
    CNode* no = m_pNodeFree;
    m_pNodeFree = no->pNext;
    return no;
  }

  void NovoBloco() {
    m_blocos.push_back(std::make_unique<CNode[]>(static_cast<size_t>(m_nBlockSize)));
    CNode* bloco = m_blocos.back().get();
    for (intptr_t i = m_nBlockSize; i-- > 0;) {
      bloco[i].pNext = m_pNodeFree;
      m_pNodeFree = &bloco[i];
    }
  }

  void Libera(CNode* no) {
    no->Dado().~TYPE();
    no->pNext = m_pNodeFree;
    m_pNodeFree = no;
    --m_nCount;
  }

  CNode* m_pNodeHead = nullptr;
  CNode* m_pNodeTail = nullptr;
  intptr_t m_nCount = 0;
  CNode* m_pNodeFree = nullptr;
  std::vector<std::unique_ptr<CNode[]>> m_blocos;
  intptr_t m_nBlockSize;
};

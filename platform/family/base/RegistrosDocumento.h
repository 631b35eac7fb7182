// The records of the base system's document-type and fiscal-operation (CFOP) servers that this
// system reads, packed on two bytes like every record of the family. Only the fields named here are
// read; every other byte is the base system's and travels unchanged.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 2)

// The document-type server's initialisation: company (32 bytes, zero-terminated), user, session.
struct _REG_DF_INICIALIZA_TIPODOCUMENTOPS {
  char szEmpresa[32];
  uint16_t usUsuario;
  int32_t lNumeroSessao;
};
static_assert(sizeof(_REG_DF_INICIALIZA_TIPODOCUMENTOPS) == 38);
static_assert(offsetof(_REG_DF_INICIALIZA_TIPODOCUMENTOPS, usUsuario) == 32);
static_assert(offsetof(_REG_DF_INICIALIZA_TIPODOCUMENTOPS, lNumeroSessao) == 34);

// A document type, found by its pointer. The accounting postings copy its two texts into the
// complement of an entry's history.
struct _REG_DF_TIPODOCUMENTOPS {
  uint16_t iPonteiro;  // the type's pointer, its key
  char szCodigo[10];
  uint8_t cReservado12[30];
  char szDescricao[120];  // zero-terminated
  char szDescricaoComplementar[120];  // zero-terminated
  uint8_t cReservado282[18];
};
static_assert(sizeof(_REG_DF_TIPODOCUMENTOPS) == 300);
static_assert(offsetof(_REG_DF_TIPODOCUMENTOPS, szDescricao) == 42);
static_assert(offsetof(_REG_DF_TIPODOCUMENTOPS, szDescricaoComplementar) == 162);

// A fiscal operation (CFOP) as it holds from a date: an operation's pointer has one record per
// change, each valid from its day until the next one's.
struct _REG_DF_CFOPPS {
  uint16_t iPonteiro;  // the operation's pointer; with iDataValidade, the key
  uint16_t iDataValidade;  // day number from which this record holds
  char szCodigo[8];  // "5.101", zero-terminated
  char szDescricao[120];
  uint8_t cReservado132[328];
  int32_t lPonteiroContaContabil;  // the ledger account of the operation's postings; 0: none
  uint8_t cReservado464[152];
};
static_assert(sizeof(_REG_DF_CFOPPS) == 616);
static_assert(offsetof(_REG_DF_CFOPPS, iDataValidade) == 2);
static_assert(offsetof(_REG_DF_CFOPPS, szDescricao) == 12);
static_assert(offsetof(_REG_DF_CFOPPS, lPonteiroContaContabil) == 460);

#pragma pack(pop)

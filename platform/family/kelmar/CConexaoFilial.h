// The base-system library's connection to the branch data. Every report holds one; no report reads
// through it, so the stand-in keeps nothing but the class.
#pragma once

class CConexaoFilial {};

// The base-system library's connection to the management-accounting plan (a plan connection).
// Every report holds one; no report reads through it, so the stand-in keeps nothing but the class.
#pragma once

class CConexaoPlano {};

class CConexaoPlanoGerencial : public CConexaoPlano {};

// Whole outputs against golden files: a file of `diretorio` holds what a test expects, byte for byte.
// A run with QV_GRAVA_GOLDEN=1 writes the files instead of comparing (checked by eye before they are
// kept).
#pragma once

#include <string>

// Call it inside ASSERT_NO_FATAL_FAILURE: a missing golden file fails the test.
void ComparaGolden(const std::string& diretorio, const std::string& nome, const std::string& obtido);

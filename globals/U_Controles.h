#pragma once

#include <QString>
#include <QStringList>

namespace korva::globals {

// File and shell routines of the module: PDF merge, opening and printing files, shared libraries,
// file names, the computer name and the reversible text scrambling. The control routines of the same
// unit live in forms/kit/U_Controles.h.

// --- Files and shell -------------------------------------------------------------------------------------

// Merges the PDF files, in list order, into one file named `nomeSaida` (cleaned of path characters) in a
// new private temporary folder, and returns its path. Raises a message when a file is missing or is not
// a PDF.
QString JuntaPDFs(const QStringList &arquivos, const QString &nomeSaida);
// Opens an existing file with the desktop's application for its type; false for a missing file or when
// the desktop could not open it. Programs and launchers are never run: they are refused with a message.
bool AbreArquivo(const QString &arquivo);
// Sends an existing file to the default printer through the print spooler ("lp"); false for a missing
// file, or, with a message, when there is no spooler or it refused the file.
bool ImprimeArquivo(const QString &arquivo);
// Whether the shared library loads.
bool DLLDisponivel(const QString &biblioteca);
// Shared libraries need no registration here: checks that the library loads and, with `notifica`, says
// "DLL <path> registrada com sucesso!". Reports its errors itself and never raises.
void RegistraDLL(const QString &biblioteca, bool registra, bool notifica);
// The PDF merge is part of the module: there is nothing to install or register.
void InstalaComponentesPDF(bool notifica);
// The text with each of " * / : < > ? \ | replaced by a hyphen.
QString LimpaNomeArquivo(const QString &texto);
// The computer's host name in upper case.
QString NomeComputadorCliente();
// The module's reversible scrambling of short texts: mode "E" scrambles, "D" restores, any other mode gives
// an empty text. The key is `chave` followed by the installation's key suffix (ModuleSettings); without a
// key it raises a message. Restoring a text that is not made of hexadecimal pairs raises a message.
QString EmbaralhaTexto(const QString &modo, const QString &texto, const QString &chave);

} // namespace korva::globals

#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace korva::globals {

// Opens a stored attachment for the user to look at: its contents are written into a private copy (a new
// folder "korva-anexo-XXXXXX" under the temporary folder, readable by the owner only, the file without
// execute permission, never over an existing file) and handed to the desktop's viewer. The stored name
// gives only the copy's last name: folders, "..", control characters and leading dots are taken out. A
// type the desktop would run instead of show (programs, scripts, installers, shortcuts) is refused with
// ErroRotina and nothing is written. The copies are removed when the module ends.

// The desktop's viewer; by default the platform's URL opener. Tests put their own (they launch nothing).
using VisualizadorArquivo = std::function<bool(const QString &caminho)>;
// Puts a viewer in place and returns the previous one; an empty viewer restores the platform's.
VisualizadorArquivo SetVisualizadorArquivo(VisualizadorArquivo visualizador);

// The last name the copy of `nomeArmazenado` gets ("anexo" when nothing is left of it).
QString NomeSeguroAnexo(const QString &nomeArmazenado);
// Whether the name's type is one the desktop would run.
bool AnexoExecutavel(const QString &nome);

// Writes the copy and opens it; returns the copy's path. Raises ErroRotina when the type is refused, the
// copy cannot be written or the viewer cannot open it.
QString AbreAnexoTemporario(const QString &nomeArmazenado, const QByteArray &conteudo);

} // namespace korva::globals

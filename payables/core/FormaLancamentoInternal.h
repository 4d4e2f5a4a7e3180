#pragma once

// The small writers the form-of-entry rules share (FormaLancamento.cpp, FormaLancamentoFolhas.cpp).

#include "payables/core/FormaLancamento.h"

#include <initializer_list>

namespace korva::payables::internal {

inline bool em(const QString &codigo, std::initializer_list<const char *> codigos)
{
    for (const char *c : codigos)
        if (codigo == QLatin1String(c))
            return true;
    return false;
}

inline QString s(const char *texto)
{
    return QString::fromUtf8(texto);
}

inline void mostra(EstadoModalidade &e, const char *nome, bool visivel)
{
    e.visivel[QString::fromLatin1(nome)] = visivel;
}

inline void habilita(EstadoModalidade &e, const char *nome, bool habilitado)
{
    e.habilitado[QString::fromLatin1(nome)] = habilitado;
}

inline void grava(EstadoModalidade &e, const char *coluna, const QVariant &valor)
{
    e.grava.append({QString::fromLatin1(coluna), valor});
}

// `ativa` becomes the active sheet and the only one of `folhas` shown.
inline void folha(EstadoModalidade &e, std::initializer_list<const char *> folhas, const char *ativa)
{
    for (const char *f : folhas)
        mostra(e, f, qstrcmp(f, ativa) == 0);
    e.pagina = QString::fromLatin1(ativa);
}

} // namespace korva::payables::internal

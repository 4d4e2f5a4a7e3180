#pragma once

#include "forms/lookups/U_PesquisaGlobal5.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "tests/support/OnModal.h"

#include <QPushButton>
#include <QToolButton>
#include <QStringList>

#include <gtest/gtest.h>

namespace korva::test {

// Answers the next global look-up with the row whose first column is `codigo` (empty: cancels it); what
// it listed in that column goes to `listados`.
inline void escolhePesquisa(const QString &codigo, QStringList *listados, int *vistas = nullptr)
{
    onModal(
        [codigo, listados](QWidget *w) {
            auto *p = qobject_cast<forms::TF_PesquisaGlobal5 *>(w);
            ASSERT_NE(p, nullptr);
            dataset::Query &q = *p->Query;
            for (q.First(); !q.Eof(); q.Next())
                *listados << q.Fields(0).Value().toString();
            if (codigo.isEmpty()) {
                p->reject();
                return;
            }
            for (q.First(); !q.Eof(); q.Next())
                if (q.Fields(0).Value().toString() == codigo)
                    break;
            p->B_OK->click();
        },
        vistas);
}

} // namespace korva::test

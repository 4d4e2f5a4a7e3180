/*
 * Prepares title 70 in edit and drives the payment-instruction editor of its detail window, for
 * tests that look at the editor while it is on screen. Instructions are written straight to the
 * database, reloaded into the detail's dataset, and the editor is opened modally on one of them or
 * on a new row. The step given by the test runs inside the modal loop, after which the row is
 * cancelled and the editor closed.
 */
#pragma once

#include "tests/payables/windows/JanelasFixture.h"

#include "globals/U_Controles.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/dataset/Field.h"
#include "tests/support/OnModal.h"

#include <QLineEdit>

namespace korva::test {

// Title 70 of supplier 701 with its payment instructions; banks 1, 41, 237 (layout "CNAB 240" unless a test
// says otherwise) and 104 registered; the detail window's own editor.
class ModalidadeEditor : public JanelasFixture
{
protected:
    // An `ASSERT` that fails here keeps the test body from running with a null editor.
    void SetUp() override
    {
        JanelasFixture::SetUp();
        detalhe->AtivaOuDesativa = true;
        exec(QStringLiteral("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR) VALUES (1, 'Banco do Brasil', NULL), "
                            "(41, 'Banrisul', NULL), (237, 'Bradesco', 'CNAB 240'), (104, 'Caixa', NULL)"));
        titulo(70, QStringLiteral("M-1"), 1000, kHoje.addDays(10));
        abre(70).Edit();
        editor = detalhe->editorModalidade;
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(detalhe->F_Titulo_Pagar_Detalhe_Modalidade, editor);
    }
    // Adds an instruction of 100 to title 70. The caller picks an unused `id`, which `edita` later
    // looks up.
    void linha(int id, int banco, const char *modalidade)
    {
        exec(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, CODIGO_BANCO_MODALIDADE, "
                            "MODALIDADE_PAGAMENTO, VALOR) VALUES (:I, 70, :B, :M, 100)"),
             {{QStringLiteral("I"), id}, {QStringLiteral("B"), banco}, {QStringLiteral("M"), QString::fromLatin1(modalidade)}});
    }
    dataset::Query &modalidades()
    {
        dataset::Query &m = *detalhe->Q_Titulo_Modalidade;
        // Closing first makes the query run again, so rows added by `linha()` since the last
        // opening are seen.
        m.Close();
        m.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).SetValue(70);
        m.Open();
        return m;
    }
    // Opens the editor on stored row `id`, runs `acao` while it is shown and leaves without saving.
    void edita(int id, const std::function<void()> &acao)
    {
        dataset::Query &m = modalidades();
        // A missing row leaves this helper and marks the test as failed, but the caller's next
        // lines still run.
        ASSERT_TRUE(m.Locate(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), id));
        mostra(m, acao, [&] { editor->AlteraRegistro(m); });
    }
    // The same on a new row.
    void novo(const std::function<void()> &acao)
    {
        dataset::Query &m = modalidades();
        mostra(m, acao, [&] { editor->NovoRegistro(m); });
    }
    void mostra(dataset::Query &m, const std::function<void()> &acao, const std::function<void()> &abre)
    {
        int vistas = 0;
        // Registered before `abre()`, which does not return until the editor is closed.
        onModal(
            [&](QWidget *) {
                acao();
                // Cancelled before closing, so the editor has no changed row to ask about.
                if (m.State() != dataset::dsBrowse)
                    m.Cancel();
                editor->close();
            },
            &vistas);
        abre();
        EXPECT_EQ(vistas, 1);
    }
    void leitorNaPorta(const QString &porta)
    {
        // The station is this computer's name in upper case, so the settings belong to the machine
        // running the test.
        exec(QStringLiteral("INSERT INTO KORVA_PCP.PARAMETRO_BALANCA (CODIGO_EMPRESA, ESTACAO, PORTA_LEITOR, BITS_SEGUNDOS_LEITOR, BITS_DADOS_LEITOR, "
                            "BITS_PARADA_LEITOR, PARIDADE_LEITOR, CONTROLE_FLUXO_LEITOR) VALUES (1, :E, :P, 9600, 8, 1, 'Nenhum', 'Nenhum')"),
             {{QStringLiteral("E"), korva::globals::NomeComputadorCliente().toUpper()}, {QStringLiteral("P"), porta}});
    }
    QLineEdit *edit(const char *nome) const { return editor->controle<QLineEdit>(QString::fromLatin1(nome)); }
    bool abaOferecida(const char *nome) const { return editor->abaVisivel(editor->controle(QString::fromLatin1(nome))); }

    payables::TF_Titulo_Pagar_Detalhe_Modalidade *editor = nullptr;
};

} // namespace korva::test

/*
 * Prepares a database, a fixed day and an editable list query for tests of payable titles. SetUp
 * freezes the clocks and stores the master rows, titulo adds titles on top of them, and abreLista
 * opens the list with its update statements and record rules. The order is to store titles, fill
 * contexto and pesquisa, and then call abreLista, which uses both. The query holds a plain pointer
 * to the update object, which sets the order in which the two are replaced and released.
 */
#pragma once

#include "payables/core/TituloPagarLista.h"
#include "payables/core/TituloPagarRegras.h"
#include "platform/core/Clock.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "tests/globals/GlobalsFixture.h"

#include <QDateTime>

#include <memory>

namespace korva::test {

// The workstation's day of the payable tests: a Wednesday.
inline const QDate kHoje(2026, 3, 18);

// A stand-in database as "Data_Base" with what a payable title needs around it: companies 1 and 3
// permitted to the session user (2 is not), the national currency, four species (DUP, TIT and RAT the
// user may use, RAT asking for a matching distribution; NF the user may not), suppliers (701 active,
// 702 inactive, 703 with an inactive entity, 704 the favoured party of 701's account), the company's
// parameters (longest term 30 days) and the user's employee row.
class PayablesFixture : public GlobalsFixture
{
protected:
    void SetUp() override
    {
        GlobalsFixture::SetUp();
        // The workstation stands at 9:15 and the server at 10:00 of the same day, so a stored time
        // shows which of the two clocks it came from.
        clock = std::make_unique<core::ScopedClock>([] { return QDateTime(kHoje, QTime(9, 15)); });
        c->session().setServerClockOverride(QDateTime(kHoje, QTime(10, 0)));
        c->session().setEmpresa(1);
        const QString user = c->user().toUpper();
        // A configuration row is added only when there is none; the update that follows then
        // brings a row from either source to the same values.
        if (c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CONFIG_KORVA")).toInt() == 0)
            exec(QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (MOEDA_NACIONAL) VALUES (1)"));
        exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET MOEDA_NACIONAL = 1, APROVACAO_PAGAMENTO = 0"));
        for (const auto &[codigo, nome] : {std::pair{1, "Frigorífico Serra Azul"}, {2, "Frigorífico Vizinho"}, {3, "Serra Azul Filial"}})
            exec(QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE) VALUES (:C, :N, 1)"),
                 {{QStringLiteral("C"), codigo}, {QStringLiteral("N"), QString::fromUtf8(nome)}});
        // The user goes in upper case here, whereas the species rows below store it in lower case
        // between blanks. A lookup that compared those without trimming and folding case would
        // find no permitted species.
        for (int empresa : {1, 3})
            exec(QStringLiteral("INSERT INTO KORVA.PERMISSAO_EMPRESA_USUARIO (USUARIO, CODIGO_EMPRESA) VALUES (:U, :E)"),
                 {{QStringLiteral("U"), user}, {QStringLiteral("E"), empresa}});
        exec(QStringLiteral("UPDATE KORVA_FIN.INDICE SET DESCRICAO = 'Real', CIFRA = 'R$', MASCARA = '#,##0.00' WHERE CODIGO_INDICE = 1")); // the stand-in's own row
        const struct
        {
            int seq;
            const char *codigo;
            int obrigaRateio;
            bool permitida;
        } especies[] = {{1, "DUP", 0, true}, {2, "TIT", 0, true}, {3, "NF", 0, false}, {4, "RAT", 1, true}};
        for (const auto &e : especies) {
            // :C fills both the code and the description, so the two read the same for each
            // species. All four are stored as needing approval; only RAT demands a distribution.
            exec(QStringLiteral("INSERT INTO KORVA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO, "
                                "OBRIGATORIO_RATEIO_CUSTO_PAGAR, NECESSITA_APROVACAO) VALUES (:S, :C, :C, :O, 1)"),
                 {{QStringLiteral("S"), e.seq}, {QStringLiteral("C"), QString::fromLatin1(e.codigo)}, {QStringLiteral("O"), e.obrigaRateio}});
            if (e.permitida)
                exec(QStringLiteral("INSERT INTO KORVA_FIN.ESPECIE_TITULO_USUARIO (ID_ESPECIE_TITULO, USUARIO) VALUES (:S, :U)"),
                     {{QStringLiteral("S"), e.seq}, {QStringLiteral("U"), QString(QStringLiteral(" ") + user.toLower() + QStringLiteral(" "))}});
        }
        for (const auto &[id, ativa] : {std::pair{9001, 1}, {9003, 0}, {9004, 1}})
            exec(QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, ATIVA) VALUES (:I, :A)"), {{QStringLiteral("I"), id}, {QStringLiteral("A"), ativa}});
        const struct
        {
            int codigo;
            const char *nome;
            const char *situacao;
            // A QVariant rather than an int, so that supplier 702 can be stored with no entity at
            // all (NULL), a different case from 703, whose entity exists but is inactive.
            QVariant entidade;
        } fornecedores[] = {{701, "Curtume Vale Verde Ltda", "A", 9001},
                            {702, "Rações Sul Ltda", "I", QVariant()},
                            {703, "Transportes Parados Ltda", "A", 9003},
                            {704, "Favorecida Ltda", "A", 9004}};
        for (const auto &f : fornecedores)
            exec(QStringLiteral("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, SITUACAO, ID_ENTIDADE) VALUES (:C, :N, :S, :E)"),
                 {{QStringLiteral("C"), f.codigo}, {QStringLiteral("N"), QString::fromUtf8(f.nome)}, {QStringLiteral("S"), QString::fromLatin1(f.situacao)},
                  {QStringLiteral("E"), f.entidade}});
        // Ties two suppliers through their entities: 9001 belongs to 701 and 9004 to 704, so
        // account 55 of the first names the second as favoured party.
        exec(QStringLiteral("INSERT INTO KORVA_FIN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE, ID_ENTIDADE_FAVORECIDO) "
                            "VALUES (55, 9001, 9004)"));
        // Thirty days from 18/03/2026 is 17/04/2026; tests of the term should choose due dates
        // around that day. The parameter exists for company 1 alone.
        exec(QStringLiteral("INSERT INTO KORVA_FIN.PARAMETROS (ID_PARAMETRO, CODIGO_EMPRESA, DIAS_VENCIMENTO_FUTURO_PAGAR) VALUES (1, 1, 30)"));
        exec(QStringLiteral("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, VISUALIZAR_TITULO_PAGAR) VALUES (1, 'Clerk', :U, 1)"),
             {{QStringLiteral("U"), c->user()}});
    }
    void TearDown() override
    {
        // The query goes before the update object it points to. Left to the destructor the order
        // would be the reverse, since members are destroyed from the last declared to the first.
        // Both are gone before the base tears down.
        lista.reset();
        atualizacao.reset();
        clock.reset();
        GlobalsFixture::TearDown();
    }

    // A stored open title of supplier 701, species DUP, company 1.
    void titulo(int chave, const QString &numero, double valor, const QDate &vencimento, const QString &origem = QStringLiteral("D"),
                int especie = 1, const QVariant &baixa = QVariant())
    {
        // The issue date is fixed at five days before kHoje, 13/03/2026, whatever the due date.
        // The due date fills both the original and the current one, so the title starts without a
        // postponement. Without baixa, DATA_BAIXA is NULL and the title is open; charges and
        // discounts are zero.
        exec(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_FORNECEDOR, "
                            "NUMERO_TITULO, VALOR, DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, CODIGO_INDICE, "
                            "SEQUENCIAL_ESPECIE_TITULO, ORIGEM, SITUACAO_APROVACAO, USUARIO_CRIACAO, DATA_BAIXA, MULTA, MORA_DIARIA, "
                            "ABATIMENTO, DESCONTO, TIPO_DESCONTO) "
                            "VALUES (:K, 1, 1, 701, :N, :V, :E, :D, :D, 1, :S, :O, 'N', :U, :B, 0, 0, 0, 0, 'P')"),
             {{QStringLiteral("K"), chave},
              {QStringLiteral("N"), numero},
              {QStringLiteral("V"), valor},
              {QStringLiteral("E"), QDateTime(kHoje.addDays(-5), QTime(0, 0))},
              {QStringLiteral("D"), QDateTime(vencimento, QTime(0, 0))},
              {QStringLiteral("S"), especie},
              {QStringLiteral("O"), origem},
              {QStringLiteral("U"), c->user()},
              {QStringLiteral("B"), baixa}});
    }

    // The list query with its statements and the record rules, for `chave` (1 and an insert: a new title).
    dataset::Query &abreLista(const QVariant &chave)
    {
        // On a second call this assignment destroys the old query while its update object still
        // exists; creating atualizacao first would leave the old query pointing at a destroyed
        // object.
        lista = std::make_unique<dataset::Query>();
        atualizacao = std::make_unique<dataset::UpdateSQL>();
        atualizacao->InsertSQL().SetText(korva::payables::SQLInsereTituloPagar());
        atualizacao->ModifySQL().SetText(korva::payables::SQLAlteraTituloPagar());
        atualizacao->DeleteSQL().SetText(korva::payables::SQLExcluiTituloPagar());
        lista->SetUpdateObject(atualizacao.get());
        lista->SetCachedUpdates(true);
        // Rules, key and search criteria are all in place before Open, so the first opening
        // already runs under them.
        korva::payables::InstalaRegrasTituloPagar(*lista, contexto);
        korva::payables::PreparaTituloPagar(*lista, chave);
        // Runs at each opening and reads pesquisa at that moment, so a test can change the
        // criteria and reopen the same list.
        lista->BeforeOpen = [this](dataset::DataSet &) { korva::payables::AtivaCriterios(*lista, pesquisa); };
        lista->Open();
        return *lista;
    }

    // The dialogs shown since the last clear, "<type>:<text>".
    QStringList mostrados() const { return messages(); }

    std::unique_ptr<core::ScopedClock> clock;
    std::unique_ptr<dataset::Query> lista;
    std::unique_ptr<dataset::UpdateSQL> atualizacao;
    korva::payables::ContextoTitulo contexto;
    korva::payables::Pesquisa pesquisa;
};

} // namespace korva::test

/*
 * Exercises the header rules of an entry invoice against a real database session: each test loads
 * rows by SQL, opens invoice 301 in edit through edita(), writes field values with poe(), calls
 * the function under test and reads the record back with mostra(). The field-exit functions work
 * on that dataset and the connection, and report through return values, scripted dialogs or an
 * EAbort. Look-up functions return SQL with bound parameters, which lista() runs and reduces to
 * one column. CadastrosTest adds further registers on top of the rows of CabecalhoTest, so its
 * expected results depend on both SetUp methods. Most tests are tables of cases, and each case
 * restarts from the stored row because edita() cancels and reopens the query.
 */
#include "entry_invoice/core/NotaEntradaCabecalho.h"
#include "entry_invoice/core/NotaEntradaCadastros.h"
#include "entry_invoice/core/NotaEntradaRegistro.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

using namespace korva;
using namespace korva::entry_invoice;

namespace {

using Valores = std::vector<std::pair<const char *, QVariant>>;

// Company 1 (with a branch, company 3) and company 2; suppliers 701 (entity 50, active) and 702
// (entity 51, active), client 802 and client 701 (a client bearing a supplier's code), entity 52
// inactive; the models 01, 55, 57 and 06 (series masks on 01 and 55); the company's energy parameters
// (connection 2, voltage 3); one invoice 301 of company 1, supplier 701, model 01, category 1 (no
// freight settings), NF 3001 series "7", open.
class CabecalhoTest : public test::BancoNotaEntradaTest
{
public:
    // The rows are inserted in the order in which they refer to each other: companies, entities,
    // suppliers and clients, models, categories, and the invoice last. Expected values in the
    // tests are worked out from these literals, so changing one here, such as the mask '000' of
    // model 01 or the connection 2, changes results further down.
    void SetUp() override
    {
        // The base fixture goes first because the inserts below already use its connection and
        // tables.
        BancoNotaEntradaTest::SetUp();
        // The statements are read as UTF-8, since names such as 'Frigorífico' hold accented
        // letters that a Latin-1 reading would turn into two characters each.
        for (const char *sql : {
                 "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, ID_PAIS) VALUES (1, 'Frigorífico Serra Azul', '11222333000181', 'SC', 1058)",
                 "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, ID_PAIS) VALUES (2, 'Frigorífico Dois', '11222333000262', 'SC', 1058)",
                 "INSERT INTO KORVA_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL) VALUES (3, 1)",
                 "INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, FANTASIA, ATIVA) VALUES (50, 701, 'Curtume', 'CURTUME', 1)",
                 "INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, FANTASIA, ATIVA) VALUES (51, 702, 'Granja', 'GRANJA', 1)",
                 "INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) VALUES (52, 703, 'Encerrada', 0)",
                 "INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, ID_ENTIDADE, SITUACAO) VALUES (701, 'Curtume Vale Verde Ltda', '04252011000110', 'PR', 50, 'A')",
                 "INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, ID_ENTIDADE, SITUACAO) VALUES (702, 'Granja Boa', '04252011000200', 'SC', 51, 'A')",
                 "INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, UF, ID_ENTIDADE, CGC) VALUES (802, 'Mercado Bom', 'RS', 50, '99888777000166')",
                 "INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, UF, ID_ENTIDADE, CGC) VALUES (701, 'Cliente Setecentos', 'RS', 51, '99888777000247')",
                 "INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO, SERIE_PADRAO, ESPECIE_PADRAO, FORMATO_SERIE) "
                 "VALUES (9, '01', 'Nota Fiscal', '1', 'NF', '000')",
                 "INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO, FORMATO_SERIE) VALUES (10, '55', 'NF-e', '999')",
                 "INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO) VALUES (11, '57', 'CT-e')",
                 "INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO) VALUES (13, '06', 'Energia')",
                 "INSERT INTO KORVA_MAT.PARAMETRO_MATERIAIS (CODIGO_EMPRESA, CODIGO_TIPO_LIGACAO, CODIGO_GRUPO_TENSAO) VALUES (1, 2, 3)",
                 "INSERT INTO KORVA_MAT.MODALIDADE_TRANSPORTE (ID_MODALIDADE_TRANSPORTE, CODIGO_MODALIDADE_TRANSPORTE, DESCRICAO_MODALIDADE_TRANSP, UTILIZA_PLACA) "
                 "VALUES (1, '1', 'RODOVIARIO', 1)",
                 "INSERT INTO KORVA_MAT.MODALIDADE_TRANSPORTE (ID_MODALIDADE_TRANSPORTE, CODIGO_MODALIDADE_TRANSPORTE, DESCRICAO_MODALIDADE_TRANSP, UTILIZA_PLACA) "
                 "VALUES (2, '2', 'AEREO', 0)",
                 "INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA) VALUES (1, 'COMPRA', 1)",
                 "INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, TIPO_FRETE, ID_MODALIDADE_TRANSPORTE) "
                 "VALUES (2, 'FRETE FOB RODOVIARIO', 1, 'F', 1)",
                 "INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, TIPO_FRETE) VALUES (3, 'SO FRETE CIF', 1, 'C')",
                 "INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, ID_MODALIDADE_TRANSPORTE) VALUES (4, 'SO AEREO', 1, 2)",
                 "INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, SEQUENCIAL_CATEGORIA_ENTRADA, NOTA_ENTRADA, "
                 "SERIE, ESPECIE, SITUACAO, ORIGEM, CODIGO_INDICE, ID_MODELO_DOCUMENTO_EFD) VALUES (301, 1, 701, 1, 3001, '7', 'NF', 'A', 'M', 1, 9)",
             })
            exec(QString::fromUtf8(sql));
        // The user name is known only at run time, so it is bound as :U rather than written into
        // the text. The row covers company 1; company 2 gets no permission row here.
        exec(QStringLiteral("INSERT INTO KORVA.PERMISSAO_EMPRESA_USUARIO (USUARIO, CODIGO_EMPRESA) VALUES (:U, 1)"), {{QStringLiteral("U"), conn().user()}});
    }
    // Drops the query before the registro it was attached to, the reverse of the order in which
    // edita() creates them. After this call both pointers are null, so a later edita() would build
    // a new pair.
    void liberaConsultas() override
    {
        query.reset();
        registro.reset();
    }
    // The invoice record with invoice `sequencial` in edit.
    dataset::Query &edita(int sequencial = 301)
    {
        // Record and query are built at the first call and reused by the following ones, so a test
        // with many cases prepares the query once. What changes from call to call is the cancel,
        // reopen and positioning below.
        if (!query) {
            ContextoNotaEntrada ctx;
            // The context callbacks stand in for the window: the selected company is 1, the owner
            // of invoice 301, and the detail counts as visible.
            ctx.empresaSelecionada = [] { return 1.0; };
            ctx.detalheVisivel = [] { return true; };
            registro = std::make_unique<NotaEntradaRegistro>(std::move(ctx));
            query = std::make_unique<dataset::Query>();
            PreparaNotaEntrada(*query, *new dataset::UpdateSQL(query.get()), 1);
            // The attachment comes after the query is prepared and before the Open below, so the
            // record is already in place when the first row is read.
            registro->anexa(*query);
        }
        dataset::Query &q = *query;
        // A previous case usually leaves the record in edit or insert. Cancelling discards its
        // values, so nothing written by one case reaches the next.
        if (q.State() == dataset::dsEdit || q.State() == dataset::dsInsert)
            q.Cancel();
        // Closing and reopening reads the table again, which lets a test change a row by SQL
        // between two calls and see the change in the record, as the transport test does with the
        // model of invoice 301.
        q.Close();
        q.Open();
        // Walks the rows until the key matches. If no row matches, the loop ends at Eof and the
        // expectation below fails with the key in its message. It is an EXPECT because the fatal
        // ASSERT macros need a function returning void, and this one returns a reference.
        for (q.First(); !q.Eof(); q.Next())
            if (q.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsInteger() == sequencial)
                break;
        EXPECT_FALSE(q.Eof()) << sequencial;
        q.Edit();
        return q;
    }
    // Writes the fields in the order of the list, and an empty QVariant() sets a field to null.
    // The dataset must be in edit or insert state, which edita() provides.
    static void poe(dataset::DataSet &q, const Valores &valores)
    {
        for (const auto &[campo, v] : valores)
            q.FieldByName(QString::fromLatin1(campo)).SetValue(v);
    }
    // Gives a field as text, with null shown as "<nulo>" so that a null field and an empty string
    // don't compare equal. Blanks at both ends are dropped, so padding in a text column doesn't
    // matter, and a numeric key 10 compares as "10".
    static QString mostra(const dataset::DataSet &q, const char *campo)
    {
        const QVariant v = q.FieldByName(QString::fromLatin1(campo)).Value();
        return v.isNull() ? QStringLiteral("<nulo>") : v.toString().trimmed();
    }
    // The values of column `coluna` of a look-up's listing.
    QStringList lista(const PesquisaCabecalho &p, int coluna)
    {
        // The column index starts at 0 for reading a row, while ORDER BY counts positions from 1,
        // hence the +1 below: lista(p, 4) sorts by and returns the fifth column. Sorting makes the
        // result comparable with a fixed list.
        QStringList out;
        // Works on a copy, so the look-up passed in keeps its own parameters and can be run again.
        db::Params params = p.params;
        // The ORDER BY is appended to the look-up's text, which requires that the SQL end where
        // such a clause may follow. A look-up that ended with its own ORDER BY would break here.
        const db::ResultSet rs = conn().query(p.sql + QStringLiteral(" ORDER BY ") + QString::number(coluna + 1), params);
        for (const db::ResultSet::Row &r : rs.rows())
            out << r.value(coluna).toString();
        return out;
    }

    // Members are destroyed in reverse order of declaration, so with registro declared first the
    // query goes before it here too, as in liberaConsultas(). Swapping the two lines would reverse
    // that.
    std::unique_ptr<NotaEntradaRegistro> registro;
    std::unique_ptr<dataset::Query> query;
};

// Leaving the model field, from the model remembered to the one typed: which lower tabs show, what the
// energy parameters fill and what leaving a transport model clears. Worked out by hand from the model
// lists (energy 06/28/29/66, transport 57/63/67) and the company's parameters (connection 2, voltage 3).
TEST_F(CabecalhoTest, ModelDecidesTheLowerTabsAndWhatTheyHold)
{
    // One exit from the model field: the model remembered and the model typed, the values in the
    // record beforehand, and what must come out, both in the returned tab states and in the
    // record.
    struct Caso
    {
        const char *titulo, *anterior, *modelo;
        // Whether the invoice's category is a reversal. The same step from 57 to 55 clears the
        // freight mode without it and keeps it with it, which is why the table holds both.
        bool estorno;
        Valores antes;
        bool energia;
        // Three outcomes: true shows the transport tab, false hides it, and nullopt means the exit
        // asks for no change. An unchanged model and an empty model both give nullopt.
        std::optional<bool> transporte;
        // Just the fields named here are checked, through mostra(), so "<nulo>" stands for null.
        // For the connection and voltage, "0" is a written zero, which models outside the energy
        // list leave behind; an energy model replaces 0 or null by the company's 2 and 3 but keeps
        // a connection of 3 already there.
        std::vector<std::pair<const char *, const char *>> depois;
    } casos[] = {
        {"57 to 55: the transport tab goes, its freight mode and modality with it", "57", "55", false,
         {{"TIPO_FRETE", QStringLiteral("F")}, {"CODIGO_MODALIDADE_TRANSPORTE", QStringLiteral("1")}, {"DESCRICAO_MODALIDADE_TRANSP", QStringLiteral("RODOVIARIO")}},
         false, false,
         {{"TIPO_FRETE", "<nulo>"}, {"CODIGO_MODALIDADE_TRANSPORTE", "<nulo>"}, {"DESCRICAO_MODALIDADE_TRANSP", "<nulo>"}, {"DESCRICAO_MODELO_DOCUMENTO", "NF-e"},
          {"ID_MODELO_DOCUMENTO_EFD", "10"}, {"CODIGO_TIPO_LIGACAO", "0"}, {"CODIGO_GRUPO_TENSAO", "0"}}},
        {"55 to 01: the tab goes, nothing is cleared", "55", "01", false, {{"TIPO_FRETE", QStringLiteral("F")}}, false, false, {{"TIPO_FRETE", "F"}}},
        {"55 to 57: the transport tab shows", "55", "57", false, {}, false, true, {{"DESCRICAO_MODELO_DOCUMENTO", "CT-e"}}},
        {"the same model again: no tab changes, nothing cleared", "57", "57", false, {{"TIPO_FRETE", QStringLiteral("F")}}, false, std::nullopt,
         {{"TIPO_FRETE", "F"}}},
        {"a reversal category keeps the transport tab for any model", "57", "55", true, {{"TIPO_FRETE", QStringLiteral("F")}}, false, true,
         {{"TIPO_FRETE", "F"}}},
        {"an energy model takes the company's connection and voltage", "01", "06", false,
         {{"CODIGO_TIPO_LIGACAO", 0}, {"CODIGO_GRUPO_TENSAO", QVariant()}}, true, false, {{"CODIGO_TIPO_LIGACAO", "2"}, {"CODIGO_GRUPO_TENSAO", "3"}}},
        {"an energy model keeps a connection already chosen", "01", "06", false, {{"CODIGO_TIPO_LIGACAO", 3}, {"CODIGO_GRUPO_TENSAO", 0}}, true, false,
         {{"CODIGO_TIPO_LIGACAO", "3"}, {"CODIGO_GRUPO_TENSAO", "3"}}},
        {"no model: description and key emptied, no energy", "06", "", false, {{"CODIGO_TIPO_LIGACAO", 2}}, false, std::nullopt,
         {{"ID_MODELO_DOCUMENTO_EFD", "<nulo>"}, {"CODIGO_TIPO_LIGACAO", "0"}}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.titulo);
        // A script made anew for each case, with a handler that turns any dialog into a failure.
        // No case in this table is expected to show a message.
        core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << "unexpected dialog: " << d.toStdString(); });
        dataset::Query &q = edita();
        // The starting values go in before the model, so the record holds a complete earlier state
        // when the exit runs on the new model.
        poe(q, c.antes);
        q.FieldByName(QStringLiteral("CODIGO_MODELO_DOCUMENTO")).SetValue(QString::fromLatin1(c.modelo));
        // The typed model is read from the record, while the remembered one is passed in, because
        // the record no longer holds it once the field has been overwritten.
        const ResultadoModelo r = saiModelo(q, conn(), QString::fromLatin1(c.anterior), c.estorno);
        EXPECT_EQ(r.abaEnergia, c.energia);
        // Compares two optionals, so "no change asked" and "hide the tab" are different results:
        // nullopt doesn't equal false.
        EXPECT_EQ(r.abaTransporte, c.transporte);
        for (const auto &[campo, esperado] : c.depois)
            EXPECT_EQ(mostra(q, campo), QString::fromUtf8(esperado)) << campo;
    }

    // An unknown model is refused: description and key emptied, the exit aborted.
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << "unexpected dialog: " << d.toStdString(); });
    // Scripts the single dialog expected from here on. Its text has to be this message; any other
    // dialog goes to the failing handler above.
    dialogs.answer(core::mrOk, QStringLiteral("Modelo do Documento inválido ou não cadastrado!"));
    dataset::Query &q = edita();
    // Model "99" isn't among the models inserted by SetUp, so the search for it finds no row.
    q.FieldByName(QStringLiteral("CODIGO_MODELO_DOCUMENTO")).SetValue(QStringLiteral("99"));
    EXPECT_THROW(saiModelo(q, conn(), QStringLiteral("01"), false), core::EAbort);
    // AsString() of a null field is empty too, so this accepts either null or an empty text for
    // the description, whereas the key below has to be null.
    EXPECT_TRUE(q.FieldByName(QStringLiteral("DESCRICAO_MODELO_DOCUMENTO")).AsString().isEmpty());
    EXPECT_EQ(mostra(q, "ID_MODELO_DOCUMENTO_EFD"), QStringLiteral("<nulo>"));
    // No answer left over proves that the message was really shown before the exception left
    // saiModelo().
    EXPECT_EQ(dialogs.pending(), 0);

    // Only showing or hiding the tab (the window's showing) writes nothing.
    for (const char *modelo : {"06", "01"}) {
        dataset::Query &s = edita();
        // The starting values are ones that a writing call would change: under model 06 the null
        // connection would become 2, and under model 01 the voltage 5 would become 0. Finding null
        // and 5 afterwards shows that passing false writes nothing.
        poe(s, {{"CODIGO_MODELO_DOCUMENTO", QString::fromLatin1(modelo)}, {"CODIGO_TIPO_LIGACAO", QVariant()}, {"CODIGO_GRUPO_TENSAO", 5}});
        // The return value still tells whether the energy tab shows, true for 06 and false for 01,
        // even though the record is left alone.
        EXPECT_EQ(configuraAbaEnergia(s, conn(), false), QLatin1String(modelo) == QLatin1String("06"));
        EXPECT_EQ(mostra(s, "CODIGO_TIPO_LIGACAO"), QStringLiteral("<nulo>"));
        EXPECT_EQ(mostra(s, "CODIGO_GRUPO_TENSAO"), QStringLiteral("5"));
    }
}

// The transport tab by model, category and situation: which panels take input and what the category
// writes into the invoice. Category 1 sets nothing, 2 freight "F" and modality 1, 3 only freight "C",
// 4 only modality 2.
TEST_F(CabecalhoTest, TransportFieldsFollowTheModelTheCategoryAndTheSituation)
{
    // One state of the invoice and the tab, with the panel states expected back and the two fields
    // that the category may fill.
    struct Caso
    {
        const char *titulo, *modelo;
        int categoria;
        const char *situacao;
        // The second flag says whether category and model equal those remembered from the last
        // call. When they do, the category's settings aren't taken again, so a freight mode the
        // user has since emptied stays empty.
        bool abaVisivel, lembrados;
        // nullopt when the function has nothing to say about the panels, as with a hidden tab. The
        // fourth flag is true in just those rows where a modality came from the category:
        // categories 2 and 4 newly taken, but not category 3, which sets freight alone.
        std::optional<std::array<bool, 4>> estado; // painel, frete, modalidade, saiModalidade
        const char *tipoFrete, *modalidade;
    } casos[] = {
        {"tab hidden: nothing", "57", 2, "A", false, false, std::nullopt, "<nulo>", "<nulo>"},
        {"another model (reversal): all enabled", "55", 2, "A", true, false, std::array{true, true, true, false}, "<nulo>", "<nulo>"},
        {"CT-e, category without settings, open: enabled", "57", 1, "A", true, false, std::array{true, true, true, false}, "<nulo>", "<nulo>"},
        {"CT-e, category without settings, closed: disabled", "57", 1, "F", true, false, std::array{false, false, false, false}, "<nulo>", "<nulo>"},
        {"CT-e, freight and modality from the category, open", "57", 2, "A", true, false, std::array{true, true, true, true}, "F", "1"},
        {"the same category and model as remembered: nothing taken", "57", 2, "A", true, true, std::array{true, true, true, false}, "<nulo>", "<nulo>"},
        {"CT-e, freight and modality, closed: taken, tab stays disabled", "57", 2, "F", true, false, std::array{false, false, false, true}, "F", "1"},
        {"freight mode only: its field locked, the tab's panel too", "63", 3, "A", true, false, std::array{false, false, true, false}, "C", "<nulo>"},
        {"modality only: everything open again", "67", 4, "A", true, false, std::array{true, true, true, true}, "<nulo>", "2"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.titulo);
        // Reopening the record matters here because a category writes into the invoice: without
        // it, the "F" and "1" taken from category 2 in one case would still be there in the next.
        dataset::Query &q = edita();
        // Freight mode and modality start as null, so any value found afterwards was written by
        // the call. Category 2 under model 57, for instance, must turn them into "F" and "1".
        poe(q, {{"CODIGO_MODELO_DOCUMENTO", QString::fromLatin1(c.modelo)}, {"SEQUENCIAL_CATEGORIA_ENTRADA", c.categoria},
                {"SITUACAO", QString::fromLatin1(c.situacao)}, {"TIPO_FRETE", QVariant()}, {"CODIGO_MODALIDADE_TRANSPORTE", QVariant()}});
        // In the cases that aren't remembered, the previous category is 1 and the previous model
        // "01". No case has model 01, so at least the model differs and the settings count as new.
        const std::optional<EstadoTransporte> e =
            configuraTransporteCte(q, conn(), c.abaVisivel, c.lembrados ? QVariant(c.categoria) : QVariant(1), c.lembrados ? QString::fromLatin1(c.modelo) : QStringLiteral("01"));
        // Fatal on purpose: the block below dereferences the expected state, which is valid only
        // when both sides have a value.
        ASSERT_EQ(e.has_value(), c.estado.has_value());
        if (e) {
            // The flags are collected in the order used by the table: whole panel, freight mode,
            // transport modality, then the request to run the modality's exit. A different order
            // would compare the wrong pairs without any compile error.
            const std::array<bool, 4> visto{e->painel, e->modalidadeFrete, e->modalidadeTransporte, e->saiModalidade};
            EXPECT_EQ(visto, *c.estado);
        }
        // These checks run for the cases without a panel state as well. With the tab hidden,
        // category 2 has settings to give, yet both fields must still be null.
        EXPECT_EQ(mostra(q, "TIPO_FRETE"), QString::fromLatin1(c.tipoFrete));
        EXPECT_EQ(mostra(q, "CODIGO_MODALIDADE_TRANSPORTE"), QString::fromLatin1(c.modalidade));
    }
    // A record not being edited keeps the tab as it is.
    exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET ID_MODELO_DOCUMENTO_EFD = 11 WHERE SEQUENCIAL_NOTA_ENTRADA = 301"));
    // Invoice 301 now has the CT-e model in the table, and this call reads it again, so the model
    // alone would let the function act.
    dataset::Query &q = edita();
    // Cancelling takes the record out of edit but leaves it open on the same invoice.
    q.Cancel();
    // The tab is passed as visible and nothing is remembered, so the only thing left to stop the
    // function is the state of the dataset.
    EXPECT_FALSE(configuraTransporteCte(q, conn(), true, QVariant(), QString()).has_value());
}

// The series typed, formatted by the invoice model's mask as stored in the database: the same text on
// both backends. Model 01 writes three places with zeros, 55 drops the leading zeros, 57 has no mask.
TEST_F(CabecalhoTest, TypedSeriesFollowTheMaskOfTheInvoicesModel)
{
    // A fourth kind of mask: the FM prefix drops padding while the zeros still force four places,
    // so series 3 becomes "0003". It is inserted here because the other tests don't need model 65.
    exec(QStringLiteral("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO, FORMATO_SERIE) VALUES (20, '65', 'NFC-e', 'FM0000')"));
    const struct
    {
        // Under '000' the series 12 becomes "012", " 7 " loses its blanks and becomes "007", and
        // 1234 doesn't fit three places, so it comes out as hash marks: four, for the three digits
        // and the place of the sign. "A" isn't a number and comes back as typed. Under '999',
        // "001" becomes "1", but a lone "0" stays "0".
        const char *modelo, *serie;
        // nullopt when there is no formatted text to give: an empty series, a model without a mask
        // (57), or a model that isn't registered (99). That is different from "A", where a text
        // does come back.
        std::optional<const char *> esperado;
    } casos[] = {
        {"01", "1", "001"}, {"01", "12", "012"}, {"01", " 7 ", "007"}, {"01", "1234", "####"}, {"01", "A", "A"}, {"01", "", std::nullopt},
        {"55", "001", "1"}, {"55", "0", "0"},    {"57", "1", std::nullopt}, {"65", "3", "0003"}, {"99", "1", std::nullopt},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.modelo) + " " + c.serie);
        const std::optional<QString> s = serieDoModelo(conn(), QString::fromLatin1(c.modelo), QString::fromLatin1(c.serie));
        // Stops the test on a mismatch, because the next block dereferences the expected value as
        // soon as the result has one.
        ASSERT_EQ(s.has_value(), c.esperado.has_value());
        if (s) {
            EXPECT_EQ(*s, QString::fromLatin1(*c.esperado));
        }
    }
    // The model's defaults: its series formatted by the same mask.
    const std::optional<EspecieSerie> m = leEspecieSerie(conn(), QStringLiteral("01"));
    // The checks below go through the optional, so a missing model has to end the test here.
    ASSERT_TRUE(m.has_value());
    // The register holds the default series '1' and the mask '000'; the formatted series is the
    // first put through the second, hence "001".
    EXPECT_EQ(m->serieFormatada, QStringLiteral("001"));
    EXPECT_EQ(m->especiePadrao.toString(), QStringLiteral("NF"));
    // The mask is handed back as stored, beside the text formatted by it.
    EXPECT_EQ(m->formato, QStringLiteral("000"));
    // An unregistered model gives no defaults at all, rather than a structure with empty members.
    EXPECT_FALSE(leEspecieSerie(conn(), QStringLiteral("99")).has_value());
}

// The origin of a complement: the invoices of the company (of the partner, when there is one), and the
// chosen one filling number, series and partner. Invoice 302 is of supplier 702, 303 of client 701 only
// (a client with a supplier's code), 304 of company 2, 305 of client 802.
TEST_F(CabecalhoTest, ComplementOriginListsThePartnersInvoicesAndFillsTheFields)
{
    // Each row differs from the others in the one thing that a listing filters on: partner kind,
    // partner code, company or category. Client 701 and supplier 701 share a number, so a search
    // that compared codes without regard to the partner's kind would return 301 and 303 together.
    for (const char *sql : {
             "INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, SEQUENCIAL_CATEGORIA_ENTRADA, NOTA_ENTRADA, SERIE, "
             "SITUACAO, CODIGO_INDICE) VALUES (302, 1, 702, 1, 3002, '1', 'F', 1)",
             "INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_CLIENTE, SEQUENCIAL_CATEGORIA_ENTRADA, NOTA_ENTRADA, SERIE, "
             "SITUACAO, CODIGO_INDICE) VALUES (303, 1, 701, 1, 3003, '2', 'F', 1)",
             "INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, SEQUENCIAL_CATEGORIA_ENTRADA, NOTA_ENTRADA, SERIE, "
             "SITUACAO, CODIGO_INDICE) VALUES (304, 2, 701, 1, 3004, '3', 'F', 1)",
             "INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_CLIENTE, SEQUENCIAL_CATEGORIA_ENTRADA, NOTA_ENTRADA, SERIE, "
             "SITUACAO, CODIGO_INDICE) VALUES (305, 1, 802, 1, 3005, '4', 'F', 1)",
             "INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NOTA_ENTRADA, SERIE, SITUACAO, CODIGO_INDICE) "
             "VALUES (306, 1, 701, 3006, '5', 'F', 1)",
         })
        exec(QString::fromUtf8(sql));
    // Listing (column 5 is the key): 306 has no category, 304 is of company 2.
    EXPECT_EQ(lista(pesquisaNotaOrigem(true, 1, 701), 4), (QStringList{QStringLiteral("301")})) << "client 701 is not supplier 701";
    // With a null partner the filter on it falls away, and invoices of suppliers and clients of
    // company 1 are listed side by side, even in supplier mode.
    EXPECT_EQ(lista(pesquisaNotaOrigem(true, 1, QVariant()), 4),
              (QStringList{QStringLiteral("301"), QStringLiteral("302"), QStringLiteral("303"), QStringLiteral("305")}));
    // The same code 701 in client mode finds 303, which holds it as its client, and not 301, which
    // holds it as its supplier.
    EXPECT_EQ(lista(pesquisaNotaOrigem(false, 1, 701), 4), (QStringList{QStringLiteral("303")})) << "supplier 701 is not client 701";
    const PesquisaCabecalho fornecedor = pesquisaNotaOrigem(true, 1, QVariant());
    db::Params p = fornecedor.params;
    // The extra condition is appended to the look-up's text, so it has to end inside a WHERE
    // clause and call the invoice table n. Invoice 303 is picked because it has a client and no
    // supplier.
    const db::ResultSet linha = conn().query(fornecedor.sql + QStringLiteral(" AND n.sequencial_nota_entrada = 303"), p);
    // The value checks below read row 0, so they need this one row to exist.
    ASSERT_EQ(linha.rowCount(), 1);
    EXPECT_EQ(linha.columns().size(), 6);
    // Although the look-up is in supplier mode, the partner column falls back on the client's code
    // when the invoice has no supplier. The name below settles which 701 it is, since supplier 701
    // is called 'Curtume Vale Verde Ltda'.
    EXPECT_EQ(linha.value(0, 2).toInt(), 701) << "the client's code shown in the partner column";
    EXPECT_EQ(linha.value(0, 3).toString(), QStringLiteral("Cliente Setecentos"));

    // One choice from the list: the mode, the key of the invoice chosen, the partner already in
    // the record and the fields expected afterwards.
    struct Caso
    {
        const char *titulo;
        // The two modes treat a missing partner differently. In supplier mode, choosing 303, which
        // has no supplier, leaves 702 in place; in client mode, choosing 302, which has no client,
        // replaces 802 by null.
        bool fornecedor;
        int escolhida;
        // A partner set beforehand makes the difference visible between a field that was kept and
        // one that was overwritten; a null start shows that the partner was filled in.
        Valores antes;
        std::vector<std::pair<const char *, const char *>> depois;
    } casos[] = {
        {"supplier mode, a supplier's invoice: its supplier taken", true, 302, {{"CODIGO_FORNECEDOR", QVariant()}},
         {{"NOTA_COMPLEMENTO", "3002"}, {"SERIE_COMPLEMENTO", "1"}, {"CODIGO_FORNECEDOR", "702"}}},
        {"supplier mode, a client's invoice: the supplier stays", true, 303, {{"CODIGO_FORNECEDOR", 702}},
         {{"NOTA_COMPLEMENTO", "3003"}, {"SERIE_COMPLEMENTO", "2"}, {"CODIGO_FORNECEDOR", "702"}}},
        {"client mode: the client of the invoice", false, 305, {{"CODIGO_CLIENTE", QVariant()}},
         {{"NOTA_COMPLEMENTO", "3005"}, {"SERIE_COMPLEMENTO", "4"}, {"CODIGO_CLIENTE", "802"}}},
        {"client mode, an invoice without client empties it", false, 302, {{"CODIGO_CLIENTE", 802}},
         {{"NOTA_COMPLEMENTO", "3002"}, {"CODIGO_CLIENTE", "<nulo>"}}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.titulo);
        dataset::Query &q = edita();
        poe(q, c.antes);
        // True tells that the chosen invoice was found and its number, series and partner were
        // handed to the record being edited.
        EXPECT_TRUE(tomaNotaOrigem(q, conn(), c.fornecedor, c.escolhida));
        for (const auto &[campo, esperado] : c.depois)
            EXPECT_EQ(mostra(q, campo), QString::fromLatin1(esperado)) << campo;
    }
    dataset::Query &q = edita();
    // No invoice has the key 999, so the function reports false, and the complement number stays
    // null as it was in the stored row.
    EXPECT_FALSE(tomaNotaOrigem(q, conn(), true, 999));
    EXPECT_EQ(mostra(q, "NOTA_COMPLEMENTO"), QStringLiteral("<nulo>"));
}

// --- The register fields --------------------------------------------------------------------------------------

// The registers: carriers 5 (entity 50), 6 (entity 52, inactive), 7 (no entity); town 77; employees 10
// (active entity), 11 (inactive); accounts 400 (active, financial), 401 (inactive), 402 (not financial);
// cost objects 20 (active), 21 (inactive); receptions 30 (supplier 701's entity, company 1, free), 31
// (another entity), 32 (invoiced by NF 3001 series 7), 33 (linked to invoice 302), 34 (linked to 301,
// read with it); the closing processes start on 2026-03-10 at 12:00; the agent closings 40 (supplier
// 701, 03-11), 41 (03-10 at 08:00), 42 (supplier 702), 43 (held by 302), 44 (held by 301), 45 (not
// calculated); the entity closings 50 (CG), 51 (CG, supplier 702), 52 (kind that makes its own title),
// 53 (CG, origin E without history), 54 (FG).
class CadastrosTest : public CabecalhoTest
{
public:
    // Extends the rows of the parent fixture. Invoice 302 gets its own version here; the origin
    // test also inserts a 302, but it belongs to CabecalhoTest and doesn't run this method.
    void SetUp() override
    {
        // Has to come first: the rows below point to entities 50 to 52 and company 1, and the
        // UPDATE of invoice 301 would otherwise match no row.
        CabecalhoTest::SetUp();
        // An agent closing reaches a supplier through its representative: closing 40 belongs to
        // representative 60, who has entity 50, the entity of supplier 701. Five closings are
        // inserted by position without column names, so they depend on the column order of the
        // table. Closing 45 names its columns and leaves out the last one, which is what makes it
        // not calculated.
        for (const char *sql : {
                 "INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, PLACA_VEICULO, UF_PLACA, ID_ENTIDADE) VALUES (5, 'TRANSPORTES SUL', 'ABC1D23', 'SC', 50)",
                 "INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (6, 'TRANSPORTES FECHADOS', 52)",
                 "INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, PLACA_VEICULO) VALUES (7, 'SEM ENTIDADE', 'XYZ9A87')",
                 "INSERT INTO KORVA_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF) VALUES (77, 'Lages', 'SC')",
                 "INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, ID_ENTIDADE) VALUES (10, 'ANA COMPRADORA', 50)",
                 "INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, ID_ENTIDADE) VALUES (11, 'BRUNO DESLIGADO', 52)",
                 "INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO) VALUES (400, 'MATERIAIS', 1, 1)",
                 "INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO) VALUES (401, 'ANTIGA', 0, 1)",
                 "INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO) VALUES (402, 'CONTABIL', 1, 0)",
                 "INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (20, 'ABATE', 1)",
                 "INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (21, 'DESATIVADO', 0)",
                 "INSERT INTO KORVA_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, SERIE, CODIGO_EMPRESA, ID_ENTIDADE, NUMERO_ROMANEIO, NUMERO_NOTA_ENTRADA) VALUES (30, '1', 1, 50, 900, 5000)",
                 "INSERT INTO KORVA_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, SERIE, CODIGO_EMPRESA, ID_ENTIDADE, NUMERO_ROMANEIO, NUMERO_NOTA_ENTRADA) VALUES (31, '1', 1, 51, 901, 5001)",
                 "INSERT INTO KORVA_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, SERIE, CODIGO_EMPRESA, ID_ENTIDADE, NUMERO_ROMANEIO, NUMERO_NOTA_ENTRADA) VALUES (32, '7', 1, 50, 902, 3001)",
                 "INSERT INTO KORVA_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, SERIE, CODIGO_EMPRESA, ID_ENTIDADE, NUMERO_ROMANEIO, NUMERO_NOTA_ENTRADA) VALUES (33, '1', 1, 50, 903, 5003)",
                 "INSERT INTO KORVA_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, SERIE, CODIGO_EMPRESA, ID_ENTIDADE, NUMERO_ROMANEIO, NUMERO_NOTA_ENTRADA) VALUES (34, '1', 1, 50, 904, 5004)",
                 "INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NOTA_ENTRADA, SERIE, SITUACAO, CODIGO_INDICE, "
                 "ID_RECEPCAO_PRODUTO, ID_CONTA_CORRENTE_AGENTE, ID_CONTA_CORRENTE_ENTIDADE) VALUES (302, 1, 702, 3002, '1', 'F', 1, 33, 43, 55)",
                 "UPDATE KORVA_MAT.NOTA_ENTRADA SET ID_RECEPCAO_PRODUTO = 34, ID_CONTA_CORRENTE_AGENTE = 44 WHERE SEQUENCIAL_NOTA_ENTRADA = 301",
                 "INSERT INTO KORVA.CONFIG_KORVA (INICIO_FECHAMENTO_COMISSAO, INI_FECHAMENTO_COMISSAO_COMPRA) VALUES ('2026-03-10 12:00:00', '2026-03-10 12:00:00')",
                 "INSERT INTO KORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, NOME_FANTASIA, ID_ENTIDADE) VALUES (60, 'REPRESENTANTE CURTUME', 50)",
                 "INSERT INTO KORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, NOME_FANTASIA, ID_ENTIDADE) VALUES (61, 'REPRESENTANTE GRANJA', 51)",
                 "INSERT INTO KORVA_FIN.CONTA_CORRENTE_AGENTE VALUES (40, 60, 100, '2026-03-11 09:00:00', 1)",
                 "INSERT INTO KORVA_FIN.CONTA_CORRENTE_AGENTE VALUES (41, 60, 100, '2026-03-10 08:00:00', 1)",
                 "INSERT INTO KORVA_FIN.CONTA_CORRENTE_AGENTE VALUES (42, 61, 100, '2026-03-11 09:00:00', 1)",
                 "INSERT INTO KORVA_FIN.CONTA_CORRENTE_AGENTE VALUES (43, 60, 100, '2026-03-11 09:00:00', 1)",
                 "INSERT INTO KORVA_FIN.CONTA_CORRENTE_AGENTE VALUES (44, 60, 100, '2026-03-11 09:00:00', 1)",
                 "INSERT INTO KORVA_FIN.CONTA_CORRENTE_AGENTE (ID_CONTA_CORRENTE_AGENTE, CODIGO_REPRESENTANTE, VALOR, DATA_CRIACAO) VALUES (45, 60, 100, '2026-03-11 09:00:00')",
                 "INSERT INTO KORVA_FIN.ESPECIE_COMISSAO (SEQUENCIAL_ESPECIE_COMISSAO, DESCRICAO, GERAR_TITULO) VALUES (1, 'FECHAMENTO', 0)",
                 "INSERT INTO KORVA_FIN.ESPECIE_COMISSAO (SEQUENCIAL_ESPECIE_COMISSAO, DESCRICAO, GERAR_TITULO) VALUES (2, 'COM TITULO', 1)",
                 "INSERT INTO KORVA_VEN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE, VALOR, TIPO, SEQUENCIAL_ESPECIE_COMISSAO, DATA_CRIACAO, "
                 "ID_HISTORICO_COMISSAO_ENTIDADE, ORIGEM) VALUES (50, 50, 10, 'CG', 1, '2026-03-11 09:00:00', 1, 'C')",
                 "INSERT INTO KORVA_VEN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE, VALOR, TIPO, SEQUENCIAL_ESPECIE_COMISSAO, DATA_CRIACAO, "
                 "ID_HISTORICO_COMISSAO_ENTIDADE, ORIGEM) VALUES (51, 51, 10, 'CG', 1, '2026-03-11 09:00:00', 1, 'C')",
                 "INSERT INTO KORVA_VEN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE, VALOR, TIPO, SEQUENCIAL_ESPECIE_COMISSAO, DATA_CRIACAO, "
                 "ID_HISTORICO_COMISSAO_ENTIDADE, ORIGEM) VALUES (52, 50, 10, 'CG', 2, '2026-03-11 09:00:00', 1, 'C')",
                 "INSERT INTO KORVA_VEN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE, VALOR, TIPO, SEQUENCIAL_ESPECIE_COMISSAO, DATA_CRIACAO, "
                 "ORIGEM) VALUES (53, 50, 10, 'CG', 1, '2026-03-11 09:00:00', 'E')",
                 "INSERT INTO KORVA_VEN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE, VALOR, TIPO, SEQUENCIAL_ESPECIE_COMISSAO, DATA_CRIACAO, "
                 "ID_HISTORICO_COMISSAO_ENTIDADE, ORIGEM) VALUES (54, 50, 10, 'FG', 1, '2026-03-11 09:00:00', 1, 'C')",
             })
            exec(QString::fromUtf8(sql));
    }
};

// Each exit check with a value that passes and with each value refused, and the message it shows. A
// refusal that aborts keeps the focus in the field; the closings' refusals clear the field and go on.
TEST_F(CadastrosTest, EachExitCheckPassesOrRefusesWithItsMessage)
{
    using Sai = std::function<void(dataset::DataSet &, db::Connection &)>;
    // The lambdas give exit functions with different parameters one common shape, so that the
    // table can hold them in a single column.
    const Sai modalidade = [](dataset::DataSet &q, db::Connection &c) { saiModalidadeTransporte(q, c); };
    const Sai transportadora = [](dataset::DataSet &q, db::Connection &c) { saiTransportadora(q, c); };
    const Sai solicitante = [](dataset::DataSet &q, db::Connection &c) { saiSolicitante(q, c); };
    // The commitment and the ledger account share one exit function and one field. The flag
    // chooses the wording: account 401 is refused as "Empenho Desativado!!" with false and as
    // "Conta Contábil Desativada!!" with true.
    const Sai empenho = [](dataset::DataSet &q, db::Connection &c) { saiEmpenho(q, c, false); };
    const Sai conta = [](dataset::DataSet &q, db::Connection &c) { saiEmpenho(q, c, true); };
    const Sai objeto = [](dataset::DataSet &q, db::Connection &c) { saiObjetoCusto(q, c); };
    const Sai recepcao = [](dataset::DataSet &q, db::Connection &c) { saiRecepcaoProduto(q, c); };
    const Sai agente = [](dataset::DataSet &q, db::Connection &c) { saiContaCorrenteAgente(q, c); };
    // The flag gives the closing kind: true the purchase commission (CG), false the freight (FG).
    // Both write the same field, so a closing of the right supplier is still refused when it is of
    // the other kind, as 54 is here and 50 under freight.
    const Sai compra = [](dataset::DataSet &q, db::Connection &c) { saiComissaoEntidade(q, c, tipoFechamentoEntidade(true)); };
    const Sai frete = [](dataset::DataSet &q, db::Connection &c) { saiComissaoEntidade(q, c, tipoFechamentoEntidade(false)); };
    // The flag tells which end of the journey is checked: true reads the town of origin and fills
    // CID_ORIG_DESC, false the destination and CID_DEST_DESC.
    const Sai origem = [](dataset::DataSet &q, db::Connection &c) { saiCidadeFrete(q, c, true); };
    const Sai destino = [](dataset::DataSet &q, db::Connection &c) { saiCidadeFrete(q, c, false); };
    const Sai moeda = [](dataset::DataSet &q, db::Connection &c) { saiMoeda(q, c); };
    // One text covers three refusals: a closing before the start time, one held by another invoice
    // and one not calculated. A closing that passes these but belongs to another supplier gets the
    // more precise text below.
    const QString naoAgente = QStringLiteral("Comissão de Fechamento inválida ou não foi fechada a comissão!");
    const QString outroAgente = QStringLiteral("Fornecedor informado na nota diferente do representante informado no fechamento da comissão!");
    const QString outraEntidade = QStringLiteral("Fornecedor informado na nota diferente da entidade informada no fechamento da comissão!");
    // The reception's refusals share this text whatever the cause: wrong entity, wrong company,
    // already invoiced, linked elsewhere, or a supplier for whom no entity can be found.
    const QString recepcaoRecusada = QStringLiteral("Recepção do Produto não informada no Sistema!");
    // One exit from a field. With no starting values the record keeps what invoice 301 was read
    // with, reception 34 and agent closing 44; these pass although they are linked, because the
    // link is this invoice's own.
    struct Caso
    {
        const char *titulo;
        // Runs on the record after the values below have been written, as if the user had typed
        // them and left the field.
        Sai sai;
        Valores valores;
        QString mensagem; // empty: passes
        // A message and an abort are separate outcomes. Modality, carrier, requester, account,
        // cost object and reception show a message and abort, while agent and entity closings show
        // one and return normally.
        bool aborta;
        // Checked after an abort too: a refused reception is null even though the exit was cut
        // short. An empty list means that the case looks at the message and the abort alone.
        std::vector<std::pair<const char *, const char *>> depois;
    } casos[] = {
        {"modality found: its key, description and plate", modalidade, {{"CODIGO_MODALIDADE_TRANSPORTE", QStringLiteral("1")}}, {}, false,
         {{"ID_MODALIDADE_TRANSPORTE", "1"}, {"DESCRICAO_MODALIDADE_TRANSP", "RODOVIARIO"}, {"UTILIZA_PLACA", "1"}}},
        {"modality empty: cleared", modalidade, {{"CODIGO_MODALIDADE_TRANSPORTE", QVariant()}, {"ID_MODALIDADE_TRANSPORTE", 1}}, {}, false,
         {{"ID_MODALIDADE_TRANSPORTE", "<nulo>"}, {"UTILIZA_PLACA", "0"}}},
        {"modality unknown", modalidade, {{"CODIGO_MODALIDADE_TRANSPORTE", QStringLiteral("9")}}, QStringLiteral("Modalidade de Transporte não encontrada!"), true, {}},
        {"carrier found: plate and name", transportadora, {{"SEQUENCIAL_TRANSPORTADORA", 5}}, {}, false,
         {{"RAZAO_SOCIAL", "TRANSPORTES SUL"}, {"PLACA_VEICULO", "ABC1D23"}, {"UF_PLACA", "SC"}}},
        {"carrier 0: the name cleared, no check", transportadora, {{"SEQUENCIAL_TRANSPORTADORA", 0}, {"RAZAO_SOCIAL", QStringLiteral("X")}}, {}, false,
         {{"RAZAO_SOCIAL", "<nulo>"}}},
        {"carrier without entity passes", transportadora, {{"SEQUENCIAL_TRANSPORTADORA", 7}}, {}, false, {{"RAZAO_SOCIAL", "SEM ENTIDADE"}}},
        {"carrier unknown", transportadora, {{"SEQUENCIAL_TRANSPORTADORA", 99}}, QStringLiteral("Tranportadora não encontrada ou não cadastrada!"), true, {}},
        {"carrier of an inactive entity", transportadora, {{"SEQUENCIAL_TRANSPORTADORA", 6}},
         QStringLiteral("Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! "), true, {}},
        {"town of origin", origem, {{"ORIGEM_FRETE", 77}}, {}, false, {{"CID_ORIG_DESC", "Lages"}}},
        {"unknown town of destination: no description, no message", destino, {{"DESTINO_FRETE", 99}}, {}, false, {{"CID_DEST_DESC", "<nulo>"}}},
        {"currency", moeda, {{"CODIGO_INDICE", 1}}, {}, false, {{"DESCRICAO_INDICE", "REAL"}}},
        {"requester", solicitante, {{"CODIGO_FUNCIONARIO", 10}}, {}, false, {{"NOME", "ANA COMPRADORA"}}},
        {"unknown requester: no name, no message", solicitante, {{"CODIGO_FUNCIONARIO", 99}, {"NOME", QStringLiteral("X")}}, {}, false, {{"NOME", "<nulo>"}}},
        {"requester of an inactive entity", solicitante, {{"CODIGO_FUNCIONARIO", 11}},
         QStringLiteral("Atenção! Esse Solicitante encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "), true, {}},
        {"account active and financial", empenho, {{"CODIGO_EMPENHO", 400}}, {}, false, {{"DESCRICAO_EMPENHO", "MATERIAIS"}}},
        {"unknown account: no description, no message", empenho, {{"CODIGO_EMPENHO", 999}}, {}, false, {{"DESCRICAO_EMPENHO", "<nulo>"}}},
        {"commitment inactive", empenho, {{"CODIGO_EMPENHO", 401}}, QStringLiteral("Empenho Desativado!!"), true, {}},
        {"commitment not financial", empenho, {{"CODIGO_EMPENHO", 402}}, QStringLiteral("Empenho não ativado para Financeiro!!"), true, {}},
        {"ledger account inactive", conta, {{"CODIGO_EMPENHO", 401}}, QStringLiteral("Conta Contábil Desativada!!"), true, {}},
        {"ledger account not financial", conta, {{"CODIGO_EMPENHO", 402}}, QStringLiteral("Conta Contábil não ativada para Financeiro!!"), true, {}},
        {"cost object active", objeto, {{"CODIGO_OBJETO_CUSTO", 20}}, {}, false, {{"DESCRICAO_OBJETO_CUSTO", "ABATE"}}},
        {"cost object inactive", objeto, {{"CODIGO_OBJETO_CUSTO", 21}}, QStringLiteral("Objeto de Custo não esta Ativo!!"), true, {}},
        {"cost object unknown", objeto, {{"CODIGO_OBJETO_CUSTO", 99}}, QStringLiteral("Objeto de Custo não esta Ativo!!"), true, {}},
        {"reception free, of the supplier and company", recepcao, {{"ID_RECEPCAO_PRODUTO", 30}}, {}, false, {{"ID_RECEPCAO_PRODUTO", "30"}}},
        {"the reception the invoice was read with", recepcao, {}, {}, false, {{"ID_RECEPCAO_PRODUTO", "34"}}},
        {"reception of another entity", recepcao, {{"ID_RECEPCAO_PRODUTO", 31}}, recepcaoRecusada, true, {{"ID_RECEPCAO_PRODUTO", "<nulo>"}}},
        {"reception already invoiced", recepcao, {{"ID_RECEPCAO_PRODUTO", 32}}, recepcaoRecusada, true, {{"ID_RECEPCAO_PRODUTO", "<nulo>"}}},
        {"reception linked to another invoice", recepcao, {{"ID_RECEPCAO_PRODUTO", 33}}, recepcaoRecusada, true, {{"ID_RECEPCAO_PRODUTO", "<nulo>"}}},
        {"reception of another company", recepcao, {{"ID_RECEPCAO_PRODUTO", 30}, {"CODIGO_EMPRESA", 2}}, recepcaoRecusada, true, {}},
        {"reception for a supplier without entity", recepcao, {{"ID_RECEPCAO_PRODUTO", 30}, {"CODIGO_FORNECEDOR", 999}}, recepcaoRecusada, true, {}},
        {"agent closing of the supplier", agente, {{"ID_CONTA_CORRENTE_AGENTE", 40}}, {}, false, {{"ID_CONTA_CORRENTE_AGENTE", "40"}}},
        {"agent closing held by this invoice", agente, {}, {}, false, {{"ID_CONTA_CORRENTE_AGENTE", "44"}}},
        {"agent closing before the start time", agente, {{"ID_CONTA_CORRENTE_AGENTE", 41}}, naoAgente, false, {{"ID_CONTA_CORRENTE_AGENTE", "<nulo>"}}},
        {"agent closing of another supplier", agente, {{"ID_CONTA_CORRENTE_AGENTE", 42}}, outroAgente, false, {{"ID_CONTA_CORRENTE_AGENTE", "<nulo>"}}},
        {"agent closing held by another invoice", agente, {{"ID_CONTA_CORRENTE_AGENTE", 43}}, naoAgente, false, {{"ID_CONTA_CORRENTE_AGENTE", "<nulo>"}}},
        {"agent closing not calculated", agente, {{"ID_CONTA_CORRENTE_AGENTE", 45}}, naoAgente, false, {{"ID_CONTA_CORRENTE_AGENTE", "<nulo>"}}},
        {"purchase commission closing", compra, {{"ID_CONTA_CORRENTE_ENTIDADE", 50}}, {}, false, {{"ID_CONTA_CORRENTE_ENTIDADE", "50"}}},
        {"purchase commission from the entity's own origin", compra, {{"ID_CONTA_CORRENTE_ENTIDADE", 53}}, {}, false, {{"ID_CONTA_CORRENTE_ENTIDADE", "53"}}},
        {"purchase commission of another supplier", compra, {{"ID_CONTA_CORRENTE_ENTIDADE", 51}}, outraEntidade, false, {{"ID_CONTA_CORRENTE_ENTIDADE", "<nulo>"}}},
        {"a kind that makes its own title", compra, {{"ID_CONTA_CORRENTE_ENTIDADE", 52}}, mensagemFechamentoEntidade(QStringLiteral("CG")), false,
         {{"ID_CONTA_CORRENTE_ENTIDADE", "<nulo>"}}},
        {"a freight closing asked as a commission", compra, {{"ID_CONTA_CORRENTE_ENTIDADE", 54}}, mensagemFechamentoEntidade(QStringLiteral("CG")), false, {}},
        {"freight closing", frete, {{"ID_CONTA_CORRENTE_ENTIDADE", 54}}, {}, false, {{"ID_CONTA_CORRENTE_ENTIDADE", "54"}}},
        {"a commission closing asked as freight", frete, {{"ID_CONTA_CORRENTE_ENTIDADE", 50}}, mensagemFechamentoEntidade(QStringLiteral("FG")), false, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.titulo);
        // The failing handler also covers the cases that expect one message, since a dialog with a
        // different text isn't the one scripted.
        core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << "unexpected dialog: " << d.toStdString(); });
        // An answer is scripted just for the cases with a message, so the exits described as
        // passing, or as silent on an unknown key, fail if they show anything.
        if (!c.mensagem.isEmpty())
            dialogs.answer(core::mrOk, c.mensagem);
        dataset::Query &q = edita();
        // Values are written on a freshly read invoice 301 of company 1 and supplier 701. Cases
        // that need another company or supplier override it in their list, such as CODIGO_EMPRESA
        // 2 for reception 30.
        poe(q, c.valores);
        bool abortou = false;
        // Only EAbort is caught, as it is the expected way to refuse. Any other exception, such as
        // a database error, leaves the loop and fails the test instead of passing for a refusal.
        try {
            c.sai(q, conn());
        } catch (const core::EAbort &) {
            abortou = true;
        }
        EXPECT_EQ(abortou, c.aborta);
        // Together with the script above, this requires that the expected message did appear;
        // without it, an exit that refused silently would go unnoticed.
        EXPECT_EQ(dialogs.pending(), 0);
        for (const auto &[campo, esperado] : c.depois)
            EXPECT_EQ(mostra(q, campo), QString::fromUtf8(esperado)) << campo;
    }
}

// The five lines of an entity closing not found, by kind.
TEST(NotaEntradaFechamentoTest, EntityClosingNotFoundNamesTheKind)
{
    // Needs no database, so it is a plain TEST outside the fixtures. The lines are separated by a
    // lone carriage return, which is part of the expected text. The two kinds differ in the second
    // and fourth lines, where the article and participle change with the noun as well ("a Comissão
    // Compra foi fechada", "o Frete Compra foi fechado").
    EXPECT_EQ(mensagemFechamentoEntidade(QStringLiteral("CG")),
              QStringLiteral("Código de Fechamento não Localizado!\rVerifique se a Comissão Compra foi fechada ou \r"
                             "Se este fechamento já foi relacionado a um outra Nota Entrada ou \r"
                             "Se está setado a Data de Início do Processo de Fechamento de Comissão de Compra no Config do Sistema ou \r"
                             "Se a Espécie de Comissão de Fechamento está configurada para gerar título a pagar!"));
    EXPECT_EQ(mensagemFechamentoEntidade(QStringLiteral("FG")),
              QStringLiteral("Código de Fechamento não Localizado!\rVerifique se o Frete Compra foi fechado ou \r"
                             "Se este fechamento já foi relacionado a um outra Nota Entrada ou \r"
                             "Se está setado a Data de Início do Processo de Fechamento de Frete Compra no Config do Sistema ou \r"
                             "Se a Espécie de Comissão de Fechamento está configurada para gerar título a pagar!"));
}

// What each look-up lists, every value bound: the closings compare with the start day (41 is offered,
// though its exit refuses it), never one held by another invoice; the receptions never one linked to an
// invoice, this one included; the unified chart's accounts only leaves of the company or of the company
// it is a branch of.
TEST_F(CadastrosTest, LookUpsListWhatTheFieldMayTake)
{
    // The look-ups take company, supplier and current links from this record, invoice 301, so the
    // lists below are those of supplier 701. The reference stays in edit for the whole test, and
    // the later inserts don't touch it.
    dataset::Query &q = edita();
    // The key is in the fourth column. 44 is offered because the invoice holding it is this one.
    // 41 was created at 08:00 on the start day, 10 March, and the process starts at 12:00:
    // compared by day it qualifies, compared by time, as on exit, it doesn't.
    EXPECT_EQ(lista(pesquisaContaCorrenteAgente(conn(), q), 3), (QStringList{QStringLiteral("40"), QStringLiteral("41"), QStringLiteral("44")}))
        << "42 of another supplier, 43 held by another invoice, 45 not calculated";
    // 51 drops out as another supplier's, 52 because its kind makes its own title, and 54 because
    // it is a freight closing. 53 has no history but stays, since its origin is E.
    EXPECT_EQ(lista(pesquisaComissaoEntidade(conn(), q, QStringLiteral("CG")), 3), (QStringList{QStringLiteral("50"), QStringLiteral("53")}));
    EXPECT_EQ(lista(pesquisaComissaoEntidade(conn(), q, QStringLiteral("FG")), 3), QStringList{QStringLiteral("54")});
    // 31 is of another entity, 32 matches the number and series of NF 3001, and 33 and 34 are
    // linked. Reception 34 is this invoice's own and would pass on exit, yet it isn't offered,
    // unlike agent closing 44 above.
    EXPECT_EQ(lista(pesquisaRecepcaoProduto(conn(), q), 0), QStringList{QStringLiteral("30")});

    // Without the unified chart, 401 drops out as inactive and 402 as not financial. The three
    // accounts inserted next are both active and financial, so what separates them afterwards is
    // the chart alone.
    EXPECT_EQ(lista(pesquisaEmpenho(false, 1), 1), QStringList{QStringLiteral("400")}) << "active financial accounts";
    exec(QStringLiteral("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO) VALUES (403, 'DA MATRIZ', 1, 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO) VALUES (404, 'DE OUTRA', 1, 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO) VALUES (405, 'SINTETICA', 1, 1)"));
    // The chart is matched to the accounts by the text in CONTA, so '400' corresponds to account
    // 400. The last row makes chart account 4, which carries '405', the parent of another one.
    for (const char *sql : {"INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA) VALUES (1, 1, '400')",
                            "INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA) VALUES (2, 3, '403')",
                            "INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA) VALUES (3, 2, '404')",
                            "INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA) VALUES (4, 1, '405')",
                            "INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, CODIGO_CONTA_PAI) VALUES (5, 1, '405.1', 4)"})
        exec(QString::fromLatin1(sql));
    // 400 belongs to company 1 itself and 403 to company 3, which the FILIAL row of the fixture
    // ties to company 1. 404 is of company 2, to which no such row leads.
    EXPECT_EQ(lista(pesquisaEmpenho(true, 1), 1), (QStringList{QStringLiteral("400"), QStringLiteral("403")}))
        << "404 of another company, 405 has a child account";

    // A default-constructed account sets no restriction, so even with the unified chart the
    // look-up gives the active objects; 21 is inactive and left out.
    ContaDaNota conta;
    EXPECT_EQ(lista(pesquisaObjetoCusto(true, conta), 1), QStringList{QStringLiteral("20")}) << "every active cost object";
    exec(QStringLiteral("INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (22, 'DESOSSA', 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (23, 'GRAXARIA', 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) VALUES (1, 22)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) VALUES (1, 23)"));
    // This value together with the chart account set below switches the look-up to the objects
    // linked to that account. Both inserts above link to chart account 1.
    conta.possuiObjetoCusto = 2;
    conta.contaContabil = 1;
    // Object 20 is active as well but has no link to account 1, so it disappears from the list.
    EXPECT_EQ(lista(pesquisaObjetoCusto(true, conta), 1), (QStringList{QStringLiteral("22"), QStringLiteral("23")})) << "those of the account";
    // The same account data with the flag off: the links are ignored, and 20, 22 and 23 are listed
    // again.
    EXPECT_EQ(lista(pesquisaObjetoCusto(false, conta), 1).size(), 3) << "without the unified chart, every active one";

    exec(QStringLiteral("INSERT INTO KORVA_FIS.MODALIDADE_FRETE_NFE (CODIGO_MODALIDADE_FRETE, DESCRICAO) VALUES (5, 'Novo Modo')"));
    // The codes are compared as text, so the digits sort before the letters. Mode 5 has just been
    // inserted, but it isn't among the six values listed for "3.10".
    EXPECT_EQ(lista(pesquisaModalidadeFrete(QStringLiteral("3.10")), 2),
              (QStringList{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("9"), QStringLiteral("C"), QStringLiteral("F")}));
    // For "4.00" the look-up gives one row more than the six above, so the version passed in
    // decides which freight modes are offered.
    EXPECT_EQ(lista(pesquisaModalidadeFrete(QStringLiteral("4.00")), 0).size(), 7);
}

} // namespace

/*
 * Checks the shipping-data file from its smallest part to the whole sending step. The first tests
 * cover the functions that apply number, date and text masks; the next ones feed single rows held
 * in memory to the writer of each file kind. The fixture then seeds a client, a layout and two
 * scanned rows, and runs the step that reads them, writes the file into a temporary folder and
 * queues one notification per billing address. The expected files are shared between the server
 * and native variants, so a change of format must be made there once.
 */
#include "edoc_manager/core/ArquivoEmbarque.h"
#include "platform/core/Clock.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::edoc_manager;

namespace {

// ---- The database's masks, worked out from the database's rules ------------------------------------

TEST(MascarasBanco, NumeroNaMascaraDoLayout)
{
    // One mask, the number put through it and the exact text expected.
    struct Caso
    {
        const char *formato;
        double numero;
        const char *esperado;
    };
    // A comma in the layout is the decimal mark even with three digits after it: 98.125 under
    // "00000,000" gives "00098,125", not a thousands group. The result keeps the mark the layout
    // used, so "99.99" gives a point. A number too wide for the mask raises no error but comes
    // back as "#" signs.
    const Caso casos[] = {
        {"000000000,00", 1234.5, "000001234,50"}, // the decimal comma comes back
        {"999999", 0, "0"},                       // a zero shows its one digit
        {"999999", 1234.5, "1235"},               // rounded half away from zero, no fill blanks
        {"9999,99", 12.3, "12,3"},                // FM drops the optional decimals' zeros
        {"FM990,00", 3, "3,00"},                  // "FM" in the layout is removed, the zeros kept
        {"99.99", 0.5, ".5"},                     // no leading zero without a "0" in the mask
        {"999", 12345, "###"},                    // too wide: "#" cut to the mask's length
        {"0000", -12, "-001"},                    // "-0012" cut to the mask's four characters
        {"9G999", 1234, "1,234"},                 // group separator
        {"00000,000", 98.125, "00098,125"},
        {"", 10, ""},                             // no mask, no text
    };
    for (const Caso &c : casos)
        EXPECT_EQ(formatarNumeroMascara(QString::fromUtf8(c.formato), c.numero), QString::fromUtf8(c.esperado)) << c.formato;
    // A mask with a character that is no number element raises an error and does not pass through
    // as text.
    EXPECT_THROW(formatarNumeroMascara(QStringLiteral("99X"), 1), core::Exception);
    EXPECT_THROW(formatarNumeroMascara(QStringLiteral("999,999.99"), 1), core::Exception); // two decimal points
}

TEST(MascarasBanco, DataNaMascaraDoBanco)
{
    // The first moment is in the afternoon, to tell the 24-hour clock from the 12-hour one; the
    // second has a one-digit day and month, to show where leading zeros stay or go.
    const QDateTime tarde(QDate(2026, 12, 17), QTime(14, 5, 9));
    const QDateTime janeiro(QDate(2026, 1, 5), QTime(9, 0, 0));
    struct Caso
    {
        QDateTime data;
        const char *mascara;
        const char *esperado;
    };
    // Upper and lower case masks mean the same. HH turns 14 into 02, with PM from the AM element.
    // MON gives the Portuguese month, DEZ. Quoted text is copied as it stands. FM removes the
    // leading zeros, so 05/01 becomes 5/1, and DDD is the day of the year, 005 for 5 January.
    const Caso casos[] = {
        {tarde, "DD/MM/YYYY HH24:MI:SS", "17/12/2026 14:05:09"},
        {tarde, "yyyymmdd", "20261217"},
        {tarde, "HH24MI", "1405"},
        {tarde, "HH:MI AM", "02:05 PM"},
        {tarde, "DD-MON-YY", "17-DEZ-26"},
        {tarde, "\"dia\" DD", "dia 17"},
        {janeiro, "FMDD/MM", "5/1"},
        {janeiro, "DDD", "005"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(toCharData(c.data, QString::fromUtf8(c.mascara)), QString::fromUtf8(c.esperado)) << c.mascara;
    // The valid DD at the start does not save the mask: one unknown element makes the whole call
    // fail.
    EXPECT_THROW(toCharData(tarde, QStringLiteral("DD/QQ")), core::Exception);
}

TEST(MascarasBanco, HoraLidaComoDiaMesAnoHora)
{
    // Holds the program's clock at a fixed moment for this test, so no result can depend on the
    // day it runs.
    const core::ScopedClock relogio([] { return QDateTime(QDate(2026, 12, 17), QTime(8, 0)); });
    // The input is always text in day, month, year and time order; the mask shapes the output
    // alone. A comma in the mask comes out as a point, so 14:05 under "HH24,MI" is "14.05".
    EXPECT_EQ(formatarHoraMascara(QStringLiteral("17/12/2026 14:05:09"), QStringLiteral("HH24,MI")), QStringLiteral("14.05"));
    // A date without a time counts as midnight, while an empty text stays empty and is not an
    // error.
    EXPECT_EQ(formatarHoraMascara(QStringLiteral("17/12/2026"), QStringLiteral("HH24:MI")), QStringLiteral("00:00"));
    EXPECT_EQ(formatarHoraMascara(QString(), QStringLiteral("HH24:MI")), QString());
    // "14:30" reads as day 14 of month 30.
    EXPECT_THROW(formatarHoraMascara(QStringLiteral("14:30"), QStringLiteral("HH24:MI")), core::Exception);
    // Text left over after a complete date and time is refused, not ignored.
    EXPECT_THROW(formatarHoraMascara(QStringLiteral("17/12/2026 10:00 h"), QStringLiteral("HH24:MI")), core::Exception);
}

TEST(MascarasBanco, CompletarEspacosDireita)
{
    // The length of the mask is the width of the field. Under ten characters "ABC" gains seven
    // blanks, a text of twelve loses its last two, and a null text becomes ten blanks, so the
    // fields after it keep their place.
    EXPECT_EQ(completarEspacosDireita(QStringLiteral("XXXXXXXXXX"), QStringLiteral("ABC")), QStringLiteral("ABC       "));
    EXPECT_EQ(completarEspacosDireita(QStringLiteral("XXXXXXXXXX"), QStringLiteral("ABCDEFGHIJKL")), QStringLiteral("ABCDEFGHIJ"));
    EXPECT_EQ(completarEspacosDireita(QStringLiteral("XXXXXXXXXX"), QString()), QString(10, QLatin1Char(' ')));
}

// ---- The writer's rules per kind, on one row without database -------------------------------------

DadosExpedicao umaLinha(const QStringList &nomes, const QStringList &formatos, const QVector<bool> &numerica,
                        const QVector<QVariant> &valores)
{
    // The four lists run in parallel, one entry per column, and must have the same length. The
    // result has exactly one row.
    DadosExpedicao d;
    d.nomes = nomes;
    d.formatos = formatos;
    d.numerica = numerica;
    d.linhas.push_back(valores);
    return d;
}

// The column alone (kind F), or after a fixed first column "X" (the other kinds).
TEST(ArquivoExpedicaoEscritor, RegrasPorTipoDeArquivo)
{
    // The kind of file, one column's name, format, value and numeric flag, and the text expected
    // for it.
    struct Caso
    {
        const char *tipo;
        const char *nome;
        const char *formato;
        QVariant valor;
        bool numerica;
        const char *esperado;
    };
    // A default QVariant holds nothing, which is how these rows stand for a database null.
    const QVariant nulo;
    // A column named "Texto Fixo" sends its format out as the content, whatever the value.
    // Separators inside a text would split the field, so they are replaced: ";" or "|" by a blank
    // in kinds P and I, a comma by a point in T. In T this reaches numbers too, so 1234.5 ends as
    // "000001234.50". In F a null text fills its width, but a null under "999999" is one single
    // blank. The text "9" under "0000" gives "0000" in P, while "42" under "000000" gives "000042"
    // in F.
    const Caso casos[] = {
        {"F", "Placa", "XXXXXXXXXX", QStringLiteral("ABC"), false, "ABC       "},
        {"F", "Placa", "XXXXXXXXXX", QStringLiteral("ABCDEFGHIJKL"), false, "ABCDEFGHIJ"},
        {"F", "Placa", "XXXXXXXXXX", nulo, false, "          "},
        {"F", "Valor", "000000000,00", 1234.5, true, "000001234,50"},
        {"F", "Caixas", "999999", nulo, true, " "},
        {"F", "Data Emissao", "ddmmyyyy", QDateTime(QDate(2026, 12, 17), QTime(0, 0)), false, "17122026"},
        {"F", "Texto Fixo 1", "ABC;DEF", nulo, false, "ABC;DEF"},
        {"F", "Codigo", "000000", QStringLiteral("42"), false, "000042"}, // a text column under a number mask
        {"P", "Caixas", "999999", nulo, true, "X;"},
        {"I", "Caixas", "999999", nulo, true, "X|"},
        {"P", "Texto Fixo 1", "ABC;DEF", nulo, false, "X;ABC DEF"},
        {"I", "Texto Fixo 1", "ABC|DEF", nulo, false, "X|ABC DEF"},
        {"P", "Produto", "XXXXXXXX", QStringLiteral("1,5 KG"), false, "X;1.5 KG"},
        {"P", "Zeros", "0000", QStringLiteral("9"), false, "X;0000"},
        {"T", "Produto", "XXXXXXXX", QStringLiteral("1,5"), false, "X,1.5"},
        {"T", "Texto Fixo 1", "ABC;DEF", nulo, false, "X,ABC;DEF"},
        {"T", "Texto Fixo 1", "A,B", nulo, false, "X,A.B"},
        {"T", "Valor", "000000000,00", 1234.5, true, "X,000001234.50"},
        {"T", "Data Saida", "dd.mm.yyyy", QDateTime(QDate(2026, 12, 17), QTime(0, 0)), false, "X,17.12.2026"},
    };
    for (const Caso &c : casos) {
        const QString tipo = QString::fromLatin1(c.tipo);
        // Kind F has no separator, so the column can stand alone. The other kinds get a first
        // column "X", which makes the separator visible and shows that none follows the last
        // field.
        const DadosExpedicao d =
            tipo == QLatin1String("F")
                ? umaLinha({QString::fromUtf8(c.nome)}, {QString::fromUtf8(c.formato)}, {c.numerica}, {c.valor})
                : umaLinha({QStringLiteral("Texto Fixo 0"), QString::fromUtf8(c.nome)}, {QStringLiteral("X"), QString::fromUtf8(c.formato)},
                           {false, c.numerica}, {QVariant(), c.valor});
        QString rotulo;
        // Each row ends with a carriage return and a line feed, the last one included. The
        // comparison is on bytes, so the encoding counts as well.
        EXPECT_EQ(exportarArquivoExpedicao(d, tipo, rotulo), QByteArray(c.esperado) + "\r\n") << c.tipo << " " << c.nome;
    }
}

TEST(ArquivoExpedicaoEscritor, SemLinhasOuTipoDesconhecidoDaArquivoVazio)
{
    // The columns are described but there are no rows, so the empty result comes from the missing
    // data and not from a missing layout.
    DadosExpedicao vazio;
    vazio.nomes = {QStringLiteral("Placa")};
    vazio.formatos = {QStringLiteral("XXX")};
    vazio.numerica = {false};
    QString rotulo;
    EXPECT_TRUE(exportarArquivoExpedicao(vazio, QStringLiteral("F"), rotulo).isEmpty());
    const DadosExpedicao um = umaLinha({QStringLiteral("Placa")}, {QStringLiteral("XXX")}, {false}, {QStringLiteral("ABC")});
    // An unknown kind gives empty content even with a row present. It raises no error, so a caller
    // has to look at the content to notice it.
    EXPECT_TRUE(exportarArquivoExpedicao(um, QStringLiteral("Z"), rotulo).isEmpty());
    EXPECT_TRUE(conteudoArquivoExpedicao(um, QStringLiteral("Z"), rotulo).isEmpty());
}

TEST(ArquivoExpedicaoEscritor, ErroDeFormatoNomeiaAColuna)
{
    // The first column is valid and the second has a bad mask, so the label must name position 2,
    // counted from 1.
    const DadosExpedicao d = umaLinha({QStringLiteral("Placa"), QStringLiteral("Peso")}, {QStringLiteral("XXX"), QStringLiteral("99Z")},
                                      {false, true}, {QStringLiteral("ABC"), 1.0});
    QString rotulo;
    // The label is an output argument that has to be filled before the exception leaves, because
    // the message to the user is built from it.
    EXPECT_THROW(exportarArquivoExpedicao(d, QStringLiteral("F"), rotulo), core::Exception);
    EXPECT_EQ(rotulo, QStringLiteral("2 - Peso"));
    // A text that is no number under a number mask.
    const DadosExpedicao t = umaLinha({QStringLiteral("Codigo")}, {QStringLiteral("0000")}, {false}, {QStringLiteral("A1")});
    // Any exception type will do here; what counts is that the label again names the column that
    // failed.
    EXPECT_ANY_THROW(exportarArquivoExpedicao(t, QStringLiteral("F"), rotulo));
    EXPECT_EQ(rotulo, QStringLiteral("1 - Codigo"));
}

TEST(ArquivoExpedicaoEscritor, JsonNumeroETextoCsvDataNoPadrao)
{
    // Covers the two kinds that write column names. In JSON a number leaves its mask aside (12.5)
    // and a null number is 0; in CSV the same values are "012,50" and one blank. The date arrives
    // as the text 17/12/2026 and both kinds turn it into 20261217.
    const DadosExpedicao d = umaLinha({QStringLiteral("Peso"), QStringLiteral("Placa"), QStringLiteral("Embarque"), QStringLiteral("Caixas")},
                                      {QStringLiteral("000,00"), QStringLiteral("XXXXXXX"), QStringLiteral("yyyymmdd"), QStringLiteral("9999")},
                                      {true, false, false, true},
                                      {12.5, QStringLiteral("ABC1D23"), QStringLiteral("17/12/2026"), QVariant()});
    QString rotulo;
    EXPECT_EQ(arquivoExpedicaoJson(d, rotulo),
              QByteArray("[{\"Peso\":12.5,\"Placa\":\"ABC1D23\",\"Embarque\":\"20261217\",\"Caixas\":0}]\r\n"));
    EXPECT_EQ(arquivoExpedicaoCsv(d, rotulo).toStdString(), "Peso;Placa;Embarque;Caixas\r\n012,50;ABC1D23;20261217; \r\n");
    // Quotes and text outside ASCII in a name or a value stay inside their JSON strings.
    const DadosExpedicao q = umaLinha({QStringLiteral("Descrição \"A\"")}, {QStringLiteral("X")}, {false}, {QStringLiteral("Pá")});
    EXPECT_EQ(arquivoExpedicaoJson(q, rotulo), QByteArray("[{\"Descri\\u00e7\\u00e3o \\\"A\\\"\":\"P\\u00e1\"}]\r\n"));
}

// The native console's file of a row against the server's: a null under a "9" format is one blank in the
// first field of kind T (nothing in the server's) and an empty CSV field (one blank in the server's); the
// other kinds and the later fields of T are the same in both.
TEST(ArquivoExpedicaoEscritor, VarianteNativaDoNuloSobMascaraNove)
{
    // The same data with the file expected from each of the two variants.
    struct Caso
    {
        const char *situacao;
        const char *tipo;
        DadosExpedicao dados;
        QByteArray servidor;
        QByteArray nativa;
    };
    const QVariant nulo;
    const QString fixo = QStringLiteral("Texto Fixo 0");
    const QString caixas = QStringLiteral("Caixas");
    const QString nove = QStringLiteral("9999");
    // Each case moves one thing: the place of the null, the mask or the kind. Under a mask of
    // zeros a null is written as "0000" by both variants, so the difference belongs to masks of
    // nines. In kind E the null stands in the second column, after a number, and the variants
    // still differ.
    const Caso casos[] = {
        {"T, nulo no primeiro campo", "T", umaLinha({caixas, fixo}, {nove, QStringLiteral("X")}, {true, false}, {nulo, nulo}), ",X\r\n", " ,X\r\n"},
        {"T, nulo depois do primeiro", "T", umaLinha({fixo, caixas}, {QStringLiteral("X"), nove}, {false, true}, {nulo, nulo}), "X,\r\n", "X,\r\n"},
        {"T, número no primeiro campo", "T", umaLinha({caixas, fixo}, {nove, QStringLiteral("X")}, {true, false}, {12.0, nulo}), "12,X\r\n",
         "12,X\r\n"},
        {"T, nulo sob máscara de zeros", "T", umaLinha({caixas, fixo}, {QStringLiteral("0000"), QStringLiteral("X")}, {true, false}, {nulo, nulo}),
         "0000,X\r\n", "0000,X\r\n"},
        {"E, nulo", "E",
         umaLinha({QStringLiteral("Peso"), caixas}, {QStringLiteral("000,00"), nove}, {true, true}, {12.5, nulo}),
         "Peso;Caixas\r\n012,50; \r\n", "Peso;Caixas\r\n012,50;\r\n"},
        {"F, nulo", "F", umaLinha({caixas}, {nove}, {true}, {nulo}), " \r\n", " \r\n"},
        {"P, nulo", "P", umaLinha({fixo, caixas}, {QStringLiteral("X"), nove}, {false, true}, {nulo, nulo}), "X;\r\n", "X;\r\n"},
        {"I, nulo", "I", umaLinha({fixo, caixas}, {QStringLiteral("X"), nove}, {false, true}, {nulo, nulo}), "X|\r\n", "X|\r\n"},
    };
    for (const Caso &c : casos) {
        QString rotulo;
        const QString tipo = QString::fromLatin1(c.tipo);
        // Called without a variant, the function follows the server's rules; the native ones have
        // to be asked for.
        EXPECT_EQ(conteudoArquivoExpedicao(c.dados, tipo, rotulo), c.servidor) << c.situacao;
        EXPECT_EQ(conteudoArquivoExpedicao(c.dados, tipo, rotulo, VarianteArquivoExpedicao::Nativa), c.nativa) << c.situacao;
    }
}

// ---- The step on a seeded shipping list ------------------------------------------------------------

class ArquivoExpedicaoEnvio : public ::testing::Test
{
protected:
    // Builds the chain the step follows: client 90 belongs to entity 900 and points to layout 5;
    // company 1 points to message text 30, which belongs to process 7, and that process gives the
    // sender. Each test gets a new database, so it can change or delete these rows freely.
    void SetUp() override
    {
        db = test::freshDatabase();
        exec("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'FRIGORIFICO')");
        exec("INSERT INTO KORVA.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, DESCRICAO, REMETENTE_DEFAULT) "
             "VALUES (7, 'EXPEDICAO', 'faturamento@frigorifico.com.br')");
        // The order number's mark is in lower case in the subject and in upper case in the
        // message; both must be replaced.
        exec("INSERT INTO KORVA.AUTO_TEXTO (ID_AUTO_TEXTO, ASSUNTO, MENSAGEM, ID_PROCESSO_NOTIFICACAO) "
             "VALUES (30, 'Expedicao do pedido <numero_pedido>', 'Segue o arquivo do pedido <NUMERO_PEDIDO>.', 7)");
        exec("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, ID_AUTO_TEXTO_EXPED_FAT_EMAIL) VALUES (1, 30)");
        exec("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (900, 'MERCADO CENTRAL')");
        exec("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE, ENVIAR_ARQUIVO_EXPEDICAO_EMAIL, "
             "ID_LAYOUT_ARQUIVO_EXP_REC) VALUES (90, 'MERCADO CENTRAL', 900, 1, 5)");
        exec("INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) VALUES (1, 900, 'FA', 'compras@mercado.com.br')");
        // A contact of another kind between the two billing addresses. It must receive nothing, so
        // the tests expect two notifications and not three.
        exec("INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) VALUES (2, 900, 'CO', 'contato@mercado.com.br')");
        exec("INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) VALUES (3, 900, 'FA', 'fiscal@mercado.com.br')");

        exec("INSERT INTO KORVA_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, FORMATO, ATIVO, EXPEDICAO) "
             "VALUES (5, 'MERCADO', 'F', 1, 1)");
        // Column of the scanned data, name shown in the file, and format. Between them they cover
        // padded numbers, a date, a time, texts, a mask of nines and a fixed text, whose format
        // "FIM" is its content.
        const char *campos[][3] = {{"NUMERO_NOTA", "Numero Nota", "000000000"},
                                   {"DATA_EMISSAO", "Data Emissao", "ddmmyyyy"},
                                   {"DATA_HORA_SAIDA", "Hora Saida", "HH24:MI"},
                                   {"PLACA_VEICULO", "Placa", "XXXXXXXX"},
                                   {"DESCRICAO_PRODUTO", "Produto", "XXXXXXXXXXXXXXXXXXXX"},
                                   {"QUANTIDADE_CAIXAS", "Caixas", "9999"},
                                   {"PESO_LIQUIDO", "Peso", "00000,000"},
                                   {"VALOR_TOTAL", "Valor", "0000000,00"},
                                   {"TEXTO_FIXO", "Texto Fixo Fim", "FIM"}};
        int ordem = 0;
        for (const auto &c : campos) {
            ++ordem;
            // The field's display name is kept in its own table, apart from the layout row below
            // that refers to it by CAMPO.
            exec(QStringLiteral("INSERT INTO KORVA_VEN.EXP_EXPEDICAO_CAMPOS (CAMPO, DESCRICAO) VALUES ('%1', '%2')").arg(c[0], c[1]));
            // The first arg call fills both %1 marks, so the row id and the position are the same
            // number. The second then fills the two marks left, %2 and %3.
            exec(QStringLiteral("INSERT INTO KORVA_VEN.LAYOUT_EXP_REC_CAMPOS (ID_LAYOUT_EXP_REC_CAMPOS, ID_LAYOUT_ARQUIVO_EXP_REC, CAMPO, "
                                "FORMATO, ORDEM) VALUES (%1, 5, '%2', '%3', %1)")
                     .arg(ordem)
                     .arg(c[0], c[2]));
        }
        // Bound as date values and not written as text, so the rows do not depend on the session's
        // date format. The issue date is at midnight and the departure at 14:05.
        const db::Params datas{{QStringLiteral("EMISSAO"), QDate(2026, 12, 17).startOfDay()},
                               {QStringLiteral("SAIDA"), QDateTime(QDate(2026, 12, 17), QTime(14, 5))}};
        conn().execute(QStringLiteral("INSERT INTO KORVA_VEN.EXPEDICAO_LEITORA_NOTA (ID_EXPEDICAO_LEITORA_NOTA, ID_NOTA_FISCAL, NUMERO_NOTA, "
                                      "DATA_EMISSAO, DATA_HORA_SAIDA, PLACA_VEICULO, CODIGO_PRODUTO, DESCRICAO_PRODUTO, QUANTIDADE_CAIXAS, "
                                      "PESO_LIQUIDO, VALOR_TOTAL) VALUES (1, 501, 1234, :EMISSAO, :SAIDA, 'ABC1D23', '10203', "
                                      "'PICANHA, RESFRIADA', 12, 250.5, 12525)"),
                       datas);
        // Same invoice with a second product whose box count is null, the value on which the file
        // kinds and the two variants differ.
        conn().execute(QStringLiteral("INSERT INTO KORVA_VEN.EXPEDICAO_LEITORA_NOTA (ID_EXPEDICAO_LEITORA_NOTA, ID_NOTA_FISCAL, NUMERO_NOTA, "
                                      "DATA_EMISSAO, DATA_HORA_SAIDA, PLACA_VEICULO, CODIGO_PRODUTO, DESCRICAO_PRODUTO, QUANTIDADE_CAIXAS, "
                                      "PESO_LIQUIDO, VALOR_TOTAL) VALUES (2, 501, 1234, :EMISSAO, :SAIDA, 'ABC1D23', '10877', 'COSTELA', "
                                      "NULL, 98.125, 3925)"),
                       datas);
        // The folder has to exist before a test runs, or the later checks that it is empty would
        // prove nothing.
        ASSERT_TRUE(pasta.isValid());
    }

    void exec(const QString &sql) { db.connection->execute(sql); }
    void exec(const char *sql) { exec(QString::fromUtf8(sql)); }
    db::Connection &conn() { return *db.connection; }

    // The invoice as a caller would hand it over. The ids match the seeded rows, but order 7788
    // exists only in this object, so finding it in the message shows that the step uses what it
    // was given.
    NotaArquivoExpedicao nota() const
    {
        NotaArquivoExpedicao n;
        n.idNotaFiscal = 501;
        n.idEntidadeDest = 900;
        n.codigoEmpresa = 1;
        n.nomeDest = QStringLiteral("MERCADO CENTRAL");
        n.numeroDocumento = QStringLiteral("1234");
        n.numeroPedido = QStringLiteral("7788");
        return n;
    }

    // Runs the step for the invoice; the log lines, red ones marked "!".
    QStringList envia(const std::vector<NotaArquivoExpedicao> &notas, VarianteArquivoExpedicao variante = VarianteArquivoExpedicao::Servidor)
    {
        // The step reports through a callback and returns nothing to this helper, so the log and
        // the queue are what a test can inspect. Red marks an error, hence the "!" in front of
        // such lines.
        QStringList log;
        EnvioArquivoExpedicao envio(conn(), pasta.path(), [&log](const QString &t, const QColor &cor) {
            log << (cor == QColor(Qt::red) ? QStringLiteral("!") : QString()) + t;
        });
        // Must be set before the step runs, as the variant decides both the file's content and
        // which message text is accepted.
        envio.variante = variante;
        envio.enviarArquivoExpedicaoEmail(notas);
        return log;
    }

    // Counts the queued messages. It includes those of earlier runs in the same test, unless the
    // test deletes them first.
    int notificacoes() { return conn().scalar(QStringLiteral("SELECT COUNT(1) FROM KORVA.NOTIFICACAO")).toInt(); }

    test::FreshDatabase db;
    QTemporaryDir pasta;
};

// The file of each kind of the seeded layout over the two rows, as written by hand: the CSV's null box
// count of COSTELA is one blank in the server's file and empty in the native console's.
struct ArquivoEsperado
{
    // The kind, the file's name and its whole content. The name carries the invoice number, and
    // the extension follows the kind: json for J, csv for E and txt for the other four.
    const char *tipo;
    const char *arquivo;
    QByteArray conteudo;
};

// Builds the six expected files. Both variants share them, so a difference between the variants
// other than the one below would show up as a failure.
std::vector<ArquivoEsperado> arquivosEsperados(VarianteArquivoExpedicao variante)
{
    // Only the CSV entry uses this; the other kinds treat the null box count alike in both
    // variants.
    const QByteArray caixasNulas = variante == VarianteArquivoExpedicao::Servidor ? QByteArray(" ") : QByteArray();
    const QByteArray crlf("\r\n");
    return {
        {"F", "EXPEDICAO_NF1234.txt",
         QByteArray("000001234") + "17122026" + "14:05" + "ABC1D23 " + "PICANHA, RESFRIADA  " + "12" + "00250,500" + "0012525,00" + "FIM" + crlf +
             "000001234" + "17122026" + "14:05" + "ABC1D23 " + "COSTELA             " + " " + "00098,125" + "0003925,00" + "FIM" + crlf},
        {"P", "EXPEDICAO_NF1234.txt",
         QByteArray("000001234;17122026;14:05;ABC1D23;PICANHA. RESFRIADA;12;00250,500;0012525,00;FIM\r\n"
                    "000001234;17122026;14:05;ABC1D23;COSTELA;;00098,125;0003925,00;FIM\r\n")},
        {"I", "EXPEDICAO_NF1234.txt",
         QByteArray("000001234|17122026|14:05|ABC1D23|PICANHA. RESFRIADA|12|00250,500|0012525,00|FIM\r\n"
                    "000001234|17122026|14:05|ABC1D23|COSTELA||00098,125|0003925,00|FIM\r\n")},
        {"T", "EXPEDICAO_NF1234.txt",
         QByteArray("000001234,17122026,14:05,ABC1D23,PICANHA. RESFRIADA,12,00250.500,0012525.00,FIM\r\n"
                    "000001234,17122026,14:05,ABC1D23,COSTELA,,00098.125,0003925.00,FIM\r\n")},
        {"J", "EXPEDICAO_NF1234.json",
         QByteArray("[{\"Numero Nota\":1234,\"Data Emissao\":\"17122026\",\"Hora Saida\":\"17/12/2026 14:05:00\",\"Placa\":\"ABC1D23\","
                    "\"Produto\":\"PICANHA, RESFRIADA\",\"Caixas\":12,\"Peso\":250.5,\"Valor\":12525,\"Texto Fixo Fim\":\"FIM\"},"
                    "{\"Numero Nota\":1234,\"Data Emissao\":\"17122026\",\"Hora Saida\":\"17/12/2026 14:05:00\",\"Placa\":\"ABC1D23\","
                    "\"Produto\":\"COSTELA\",\"Caixas\":0,\"Peso\":98.125,\"Valor\":3925,\"Texto Fixo Fim\":\"FIM\"}]\r\n")},
        {"E", "EXPEDICAO_NF1234.csv",
         QByteArray("Numero Nota;Data Emissao;Hora Saida;Placa;Produto;Caixas;Peso;Valor;Texto Fixo Fim\r\n"
                    "000001234;17122026;14:05;ABC1D23;PICANHA, RESFRIADA;12;00250,500;0012525,00;FIM\r\n"
                    "000001234;17122026;14:05;ABC1D23;COSTELA;" + caixasNulas + ";00098,125;0003925,00;FIM\r\n")},
    };
}

TEST_F(ArquivoExpedicaoEnvio, ArquivoDeCadaTipoIgualAoEsperadoByteAByte)
{
    using Caso = ArquivoEsperado;
    // The kinds run one after another on the same database, so each round has to clear the queue
    // and switch the layout itself.
    const std::vector<Caso> casos = arquivosEsperados(VarianteArquivoExpedicao::Servidor);
    for (const Caso &c : casos) {
        // Attachments go first because they refer to the notifications by id.
        exec("DELETE FROM KORVA.NOTIFICACAO_ANEXO");
        exec("DELETE FROM KORVA.NOTIFICACAO");
        // Needs no condition, since layout 5 is the only one seeded.
        exec(QStringLiteral("UPDATE KORVA_VEN.LAYOUT_ARQUIVO_EXP_REC SET FORMATO = '%1'").arg(QString::fromLatin1(c.tipo)));
        // No error line is expected: all three lines lack the "!" and must come in this order.
        const QStringList log = envia({nota()});
        EXPECT_EQ(log, QStringList({QStringLiteral("Configurando Layout Da Expedição para envio de email..."),
                                    QStringLiteral("Carregando parâmetros..."),
                                    QStringLiteral("Envio de email com o Layout da Expedição finalizado.")}))
            << c.tipo;
        // One notification per billing address, each with the file.
        const db::ResultSet r = conn().query(QStringLiteral(
            "SELECT N.DESTINATARIO, N.ASSUNTO, N.MENSAGEM, N.REMETENTE, N.TABELA, N.CHAVE, N.ID_PROCESSO_NOTIFICACAO, N.ENVIADO, "
            "A.NOME_ARQUIVO, A.ANEXO FROM KORVA.NOTIFICACAO N JOIN KORVA.NOTIFICACAO_ANEXO A ON A.ID_NOTIFICACAO = N.ID_NOTIFICACAO "
            "ORDER BY N.ID_NOTIFICACAO"));
        // One row for each pair of message and attachment, so two rows mean two addresses with one
        // file each.
        ASSERT_EQ(r.rowCount(), 2) << c.tipo;
        EXPECT_EQ(r.value(0, 0).toString(), QStringLiteral("compras@mercado.com.br"));
        EXPECT_EQ(r.value(1, 0).toString(), QStringLiteral("fiscal@mercado.com.br"));
        EXPECT_EQ(r.value(0, 1).toString(), QStringLiteral("Expedicao do pedido 7788"));
        EXPECT_EQ(r.value(0, 2).toString(), QStringLiteral("Segue o arquivo do pedido 7788."));
        EXPECT_EQ(r.value(0, 3).toString(), QStringLiteral("faturamento@frigorifico.com.br"));
        // Table and key tie the message to the invoice; the key is the invoice id written as text.
        EXPECT_EQ(r.value(0, 4).toString(), QStringLiteral("KORVA_NFE.NOTA_FISCAL"));
        EXPECT_EQ(r.value(0, 5).toString(), QStringLiteral("501"));
        EXPECT_EQ(r.value(0, 6).toInt(), 7);
        // The step leaves the message marked as not yet sent: it queues the mail and does not
        // deliver it.
        EXPECT_EQ(r.value(0, 7).toInt(), 0);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(r.value(i, 8).toString(), QString::fromLatin1(c.arquivo)) << c.tipo;
            EXPECT_EQ(r.value(i, 9).toByteArray(), c.conteudo) << c.tipo;
        }
        // The file exists on disk only while it is being attached; the step must remove it once
        // its bytes are stored.
        EXPECT_TRUE(QDir(pasta.path()).isEmpty()) << c.tipo << ": the file stays behind";
    }
}

TEST_F(ArquivoExpedicaoEnvio, CampoHostilDoLayoutRecusadoComMensagem)
{
    // The column names the scanned data has. A layout field is compared with this list, so its
    // text does not reach the statement unless it names one of them.
    const QStringList colunas = colunasDadosExpedicao(conn());
    ASSERT_TRUE(colunas.contains(QStringLiteral("PESO_LIQUIDO")));
    // Each of these fails to be exactly one column name: SQL around a real column, an unknown
    // name, a name with its table prefix, an empty text and a stray quote.
    const char *hostis[] = {"PESO_LIQUIDO FROM KORVA.USUARIO --", "1) TMP, KORVA.USUARIO U --", "NAO_EXISTE", "TMP.PESO_LIQUIDO", "",
                            "PESO_LIQUIDO\" , \"X"};
    for (const char *h : hostis) {
        // The first field is valid, so it is the second one that causes the refusal, and one bad
        // field is enough to refuse the whole layout.
        const std::vector<CampoLayoutExpedicao> campos = {{QStringLiteral("PLACA_VEICULO"), QStringLiteral("Placa"), QStringLiteral("X")},
                                                          {QString::fromUtf8(h), QStringLiteral("Peso"), QStringLiteral("9")}};
        EXPECT_THROW(SQLDadosExpedicao(campos, colunas), CampoLayoutInvalido) << h;
    }
    // A name in lower case or with blanks around is the same column; the statement names the catalogue's
    // column and a generated alias, whatever the display name holds.
    const QString sql = SQLDadosExpedicao({{QStringLiteral(" peso_liquido "), QStringLiteral("Peso\" FROM X --"), QStringLiteral("9")}}, colunas);
    // The alias is C1 for the first field. The display name does not appear in the statement at
    // all, so it may hold quotes or SQL words.
    EXPECT_TRUE(sql.contains(QStringLiteral("  TMP.PESO_LIQUIDO AS C1\n")));
    EXPECT_FALSE(sql.contains(QStringLiteral("FROM X")));

    // Through the step: the layout row is refused, nothing is queued, nothing is left behind.
    exec("INSERT INTO KORVA_VEN.EXP_EXPEDICAO_CAMPOS (CAMPO, DESCRICAO) VALUES ('VALOR_TOTAL FROM KORVA.USUARIO --', 'Hostil')");
    exec("INSERT INTO KORVA_VEN.LAYOUT_EXP_REC_CAMPOS (ID_LAYOUT_EXP_REC_CAMPOS, ID_LAYOUT_ARQUIVO_EXP_REC, CAMPO, FORMATO, ORDEM) "
         "VALUES (20, 5, 'VALOR_TOTAL FROM KORVA.USUARIO --', 'X', 20)");
    const QStringList log = envia({nota()});
    // The two progress lines and then the refusal. The message shows the field as stored and its
    // display name in brackets, which lets the user find the row.
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log.at(2), QStringLiteral("!O Layout configurado possui o campo \"VALOR_TOTAL FROM KORVA.USUARIO --\" (Hostil), que não "
                                        "existe nos dados da Expedição. Por favor, verifique o Cadastro de Layout de Arquivo "
                                        "Expedição/Recepção!"));
    EXPECT_EQ(notificacoes(), 0);
    EXPECT_TRUE(QDir(pasta.path()).isEmpty());
}

TEST_F(ArquivoExpedicaoEnvio, PreferenciasLayoutEDadosDoCliente)
{
    // PESO_LIQUIDO is the seventh field of the seeded layout, hence "7 - Peso". The database's own
    // text ends the message and shows the mask with the FM that is put in front of it.
    const QString falha = QStringLiteral("!Este cliente está configurado para enviar arquivo da Expedição por e-mail e o Layout "
                                         "configurado possui o campo 7 - Peso com problema de formato. Por favor, verifique o Cadastro "
                                         "de Layout de Arquivo Expedição/Recepção! Formato numérico inválido: FM99Z");
    // The statements that alter the seed, then the whole log and the number of queued messages
    // expected after them.
    struct Caso
    {
        const char *situacao;
        QStringList comandos;
        QStringList log;
        int notificacoes;
    };
    const QString inicio1 = QStringLiteral("Configurando Layout Da Expedição para envio de email...");
    const QString inicio2 = QStringLiteral("Carregando parâmetros...");
    // The position of the error shows when each check is made. A client with the preference off
    // gives no log at all. An inactive layout, or one of another type, is refused before the two
    // progress lines. The missing message text, address or data is found after them. With no
    // address, an unknown kind gives the message about the address and none about the file. The
    // missing message text is logged twice, with two billing addresses seeded.
    const Caso casos[] = {
        {"preferência desligada", {QStringLiteral("UPDATE KORVA_FIN.CLIENTE SET ENVIAR_ARQUIVO_EXPEDICAO_EMAIL = 0")}, {}, 0},
        {"layout inativo",
         {QStringLiteral("UPDATE KORVA_VEN.LAYOUT_ARQUIVO_EXP_REC SET ATIVO = 0")},
         {QStringLiteral("!Arquivo Expedição não enviado porque o Layout 5 parametrizado nas Preferências do Cliente 900 não está Ativo.")},
         0},
        {"layout de outro tipo",
         {QStringLiteral("UPDATE KORVA_VEN.LAYOUT_ARQUIVO_EXP_REC SET EXPEDICAO = 0")},
         {QStringLiteral("!Arquivo Expedição não enviado porque o Layout 5 parametrizado nas Preferências do Cliente 900 não é do tipo Expedição.")},
         0},
        {"sem auto texto",
         {QStringLiteral("UPDATE KORVA_VEN.PARAMETROS SET ID_AUTO_TEXTO_EXPED_FAT_EMAIL = NULL")},
         {inicio1, inicio2,
          QStringLiteral("!Não foi possível enviar o arquivo da Expedição por E-mail, porque o Auto Texto não foi configurado! Por favor, "
                         "verifique os Parâmetros Comerciais, aba Faturamento / Arquivo Expedição!"),
          QStringLiteral("!Não foi possível enviar o arquivo da Expedição por E-mail, porque o Auto Texto não foi configurado! Por favor, "
                         "verifique os Parâmetros Comerciais, aba Faturamento / Arquivo Expedição!")},
         0},
        {"sem endereço de faturamento",
         {QStringLiteral("DELETE FROM KORVA_VEN.ENTIDADE_EMAIL WHERE TIPO_MAIL = 'FA'")},
         {inicio1, inicio2,
          QStringLiteral("!Este cliente não possui email parametrizado no cadastro de entidade, para o recebimento do documento 1234!")},
         0},
        {"tipo desconhecido sem endereço",
         {QStringLiteral("UPDATE KORVA_VEN.LAYOUT_ARQUIVO_EXP_REC SET FORMATO = 'Z'"),
          QStringLiteral("DELETE FROM KORVA_VEN.ENTIDADE_EMAIL WHERE TIPO_MAIL = 'FA'")},
         {inicio1, inicio2,
          QStringLiteral("!Este cliente não possui email parametrizado no cadastro de entidade, para o recebimento do documento 1234!")},
         0},
        {"sem dados da leitora",
         {QStringLiteral("DELETE FROM KORVA_VEN.EXPEDICAO_LEITORA_NOTA")},
         {inicio1, inicio2,
          QStringLiteral("!Arquivo Layout Da Expedição não foi gerado, pois não existe dados de Expedição por Leitora para envio do "
                         "Arquivo por E-mail!")},
         0},
        {"formato com problema",
         {QStringLiteral("UPDATE KORVA_VEN.LAYOUT_EXP_REC_CAMPOS SET FORMATO = '99Z' WHERE CAMPO = 'PESO_LIQUIDO'")},
         {inicio1, inicio2, falha},
         0},
    };
    for (const Caso &c : casos) {
        // The case's changes are undone at the end, so each one starts from the seed. The step and
        // the counts use this same connection and so see the changes before the rollback.
        db::Transaction t(conn());
        for (const QString &sql : c.comandos)
            exec(sql);
        // The lines are joined into one text, which also compares their number and order and makes
        // a failure readable.
        EXPECT_EQ(envia({nota()}).join(QLatin1Char('\n')).toStdString(), c.log.join(QLatin1Char('\n')).toStdString()) << c.situacao;
        EXPECT_EQ(notificacoes(), c.notificacoes) << c.situacao;
        EXPECT_TRUE(QDir(pasta.path()).isEmpty()) << c.situacao;
        t.rollback();
    }
}

// A notification whose file cannot be read stores nothing, neither the message nor its attachment.
TEST_F(ArquivoExpedicaoEnvio, NotificacaoSemOArquivoNaoGuardaNada)
{
    // Calls the notification by itself, without the rest of the step, on a path in the temporary
    // folder where no file was ever created.
    QStringList log;
    EnvioArquivoExpedicao envio(conn(), pasta.path(), [&log](const QString &t, const QColor &) { log << t; });
    // The failure is reported by the false result and one log line, not by an exception.
    EXPECT_FALSE(envio.gerarNotificacaoArquivoExpedicao(pasta.filePath(QStringLiteral("EXPEDICAO_NF9.txt")),
                                                        QStringLiteral("compras@mercado.com.br"), 1, QStringLiteral("501"), QString()));
    ASSERT_EQ(log.size(), 1);
    // Only the start is compared, because the reason that follows depends on the error met.
    EXPECT_TRUE(log.at(0).startsWith(
        QStringLiteral("ocorreu um erro e não foi possível gerar na Notificação o Layout da Expedição Verifique: ")))
        << log.at(0).toStdString();
    EXPECT_EQ(notificacoes(), 0);
    // Counted apart from the messages: an attachment left without its message would not show in
    // the first count.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(1) FROM KORVA.NOTIFICACAO_ANEXO")).toInt(), 0);
}

// The sent invoices of the selection read with their recipient for the step.
TEST_F(ArquivoExpedicaoEnvio, NotasDaSelecaoComODestinatario)
{
    // The invoice row carries no recipient name, so the name checked below has to come from the
    // register of entity 900.
    exec("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SITUACAO, ID_ENTIDADE_DEST) "
         "VALUES (501, 1, 1234, 'A', 900)");
    // Invoice 999 does not exist. It is left out of the result without an error, and invoice 501
    // is still read.
    const std::vector<NotaArquivoExpedicao> notas = lerNotasArquivoExpedicao(conn(), {501, 999});
    ASSERT_EQ(notas.size(), 1u);
    EXPECT_EQ(notas[0].idNotaFiscal, 501);
    EXPECT_EQ(notas[0].idEntidadeDest, 900);
    EXPECT_EQ(notas[0].nomeDest, QStringLiteral("MERCADO CENTRAL"));
    EXPECT_EQ(notas[0].codigoEmpresa, 1);
    EXPECT_EQ(notas[0].numeroDocumento, QStringLiteral("1234"));
    // The list goes into the step just as it was read, which shows that the reader fills every
    // field the step needs. Two messages follow from the two billing addresses.
    envia(notas);
    EXPECT_EQ(notificacoes(), 2);
}

// The native console's step on invoice 501 of order 4455 (read with the invoice, not typed by the caller):
// each kind's file byte for byte, the same as the server's but for the CSV's empty box count of COSTELA.
TEST_F(ArquivoExpedicaoEnvio, ArquivoNativoDeCadaTipoComOPedidoDaNota)
{
    exec("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SITUACAO, ID_ENTIDADE_DEST) "
         "VALUES (501, 1, 1234, 'A', 900)");
    // The order's internal key is 61 and its number 4455. The two differ so that using the key by
    // mistake would be noticed.
    exec("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO) VALUES (61, 4455)");
    // This outgoing note joins the invoice to its order, by ID_NOTA_FISCAL on one side and
    // SEQUENCIAL_PEDIDO on the other.
    exec("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_NOTA_FISCAL, SEQUENCIAL_PEDIDO) "
         "VALUES (70, 1, 1234, 501, 61)");
    // Read once before the loop: changing the layout's kind has no effect on the invoice or its
    // order.
    const std::vector<NotaArquivoExpedicao> notas = lerNotasArquivoExpedicao(conn(), {501});
    ASSERT_EQ(notas.size(), 1u);
    EXPECT_EQ(notas[0].numeroPedido, QStringLiteral("4455"));

    const std::vector<ArquivoEsperado> casos = arquivosEsperados(VarianteArquivoExpedicao::Nativa);
    for (const auto &c : casos) {
        // The same reset as in the server's test: the two-row count below holds only on an empty
        // queue.
        exec("DELETE FROM KORVA.NOTIFICACAO_ANEXO");
        exec("DELETE FROM KORVA.NOTIFICACAO");
        exec(QStringLiteral("UPDATE KORVA_VEN.LAYOUT_ARQUIVO_EXP_REC SET FORMATO = '%1'").arg(QString::fromLatin1(c.tipo)));
        const QStringList log = envia(notas, VarianteArquivoExpedicao::Nativa);
        // Two progress lines and the closing one. On failure the whole log is shown, since an
        // error line there tells why.
        EXPECT_EQ(log.size(), 3) << c.tipo << ": " << log.join(QLatin1Char('\n')).toStdString();
        const db::ResultSet r = conn().query(QStringLiteral(
            "SELECT N.ASSUNTO, N.MENSAGEM, A.NOME_ARQUIVO, A.ANEXO FROM KORVA.NOTIFICACAO N "
            "JOIN KORVA.NOTIFICACAO_ANEXO A ON A.ID_NOTIFICACAO = N.ID_NOTIFICACAO ORDER BY N.ID_NOTIFICACAO"));
        ASSERT_EQ(r.rowCount(), 2) << c.tipo;
        // The order number travels from the database through the reader into the text, where the
        // server's test supplies it by hand.
        EXPECT_EQ(r.value(0, 0).toString(), QStringLiteral("Expedicao do pedido 4455"));
        EXPECT_EQ(r.value(0, 1).toString(), QStringLiteral("Segue o arquivo do pedido 4455."));
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(r.value(i, 2).toString(), QString::fromLatin1(c.arquivo)) << c.tipo;
            EXPECT_EQ(r.value(i, 3).toByteArray(), c.conteudo) << c.tipo;
        }
        EXPECT_TRUE(QDir(pasta.path()).isEmpty()) << c.tipo;
    }
}

// The message text must be of the shipping-file notification process (7) for the native console; the
// server's console takes the company's text whatever its process.
TEST_F(ArquivoExpedicaoEnvio, TextoDeOutroProcessoSoServeAoServidor)
{
    // The text still exists and the company still points to it; only its process differs from 7.
    exec("UPDATE KORVA.AUTO_TEXTO SET ID_PROCESSO_NOTIFICACAO = 3 WHERE ID_AUTO_TEXTO = 30");
    const QString semTexto = QStringLiteral("!Não foi possível enviar o arquivo da Expedição por E-mail, porque o Auto Texto não foi configurado! "
                                            "Por favor, verifique os Parâmetros Comerciais, aba Faturamento / Arquivo Expedição!");
    // The native variant treats a text of another process as if none were configured, so the user
    // sees the same message as for a missing setting.
    EXPECT_EQ(envia({nota()}, VarianteArquivoExpedicao::Nativa),
              QStringList({QStringLiteral("Configurando Layout Da Expedição para envio de email..."), QStringLiteral("Carregando parâmetros..."),
                           semTexto, semTexto}));
    EXPECT_EQ(notificacoes(), 0);
    EXPECT_TRUE(QDir(pasta.path()).isEmpty());
    // The same database with the server's variant now queues both messages, so the process was the
    // only obstacle. The native run has to come first, because its check expects an empty queue.
    envia({nota()});
    EXPECT_EQ(notificacoes(), 2);
}

// A hostile layout row is refused by the native console's step as by the server's: nothing is queued.
TEST_F(ArquivoExpedicaoEnvio, CampoHostilRecusadoNoConsoleNativo)
{
    // The catalogue row and the layout row below must hold the same CAMPO text, as that is what
    // joins the field to its display name.
    exec("INSERT INTO KORVA_VEN.EXP_EXPEDICAO_CAMPOS (CAMPO, DESCRICAO) VALUES ('PESO_LIQUIDO\"; DELETE FROM KORVA.NOTIFICACAO; --', 'Hostil')");
    exec("INSERT INTO KORVA_VEN.LAYOUT_EXP_REC_CAMPOS (ID_LAYOUT_EXP_REC_CAMPOS, ID_LAYOUT_ARQUIVO_EXP_REC, CAMPO, FORMATO, ORDEM) "
         "VALUES (20, 5, 'PESO_LIQUIDO\"; DELETE FROM KORVA.NOTIFICACAO; --', 'X', 20)");
    const QStringList log = envia({nota()}, VarianteArquivoExpedicao::Nativa);
    // The same three lines as with the server's variant: the refusal depends on the layout and not
    // on the variant.
    ASSERT_EQ(log.size(), 3);
    EXPECT_TRUE(log.at(2).startsWith(QStringLiteral("!O Layout configurado possui o campo \"PESO_LIQUIDO\"; DELETE"))) << log.at(2).toStdString();
    // The embedded DELETE also makes this count weaker by itself, as it would empty the queue too;
    // the refusal line above is what shows the layout was rejected.
    EXPECT_EQ(notificacoes(), 0);
    EXPECT_TRUE(QDir(pasta.path()).isEmpty());
}

} // namespace

#include "tests/fiscal_services/BoletoFixture.h"

#include "fiscal_services/core/ConsultasBoleto.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"

#include <cmath>

using namespace korva;
using namespace korva::fiscal_services;
using namespace korva::test;

namespace {

class ConsultasBoleto : public BoletoFixture
{
protected:
    // The rows of the selection: each row's columns by name.
    QList<LinhaBoleto> selecao(TextoSelecaoBoleto texto, const QString &origem, int opcaoValor = 0, const QDate &dataBase = QDate(2026, 4, 1))
    {
        dataset::Query q;
        q.SQL().SetText(SqlSelecaoBoletoPorOrigem(SqlSelecaoBoleto(texto), origem));
        q.ParamByName(QStringLiteral("OPCAO_VALOR")).SetValue(opcaoValor);
        q.ParamByName(QStringLiteral("DATA_BASE")).SetValue(dataBase);
        q.Open();
        QList<LinhaBoleto> linhas;
        for (q.First(); !q.Eof(); q.Next())
            linhas << LinhaDoDataSet(q);
        return linhas;
    }

    static QList<int> titulos(const QList<LinhaBoleto> &linhas)
    {
        QList<int> t;
        for (const LinhaBoleto &l : linhas)
            t << l.value(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).toInt();
        return t;
    }

    static LinhaBoleto do101(const QList<LinhaBoleto> &linhas)
    {
        for (const LinhaBoleto &l : linhas)
            if (l.value(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).toInt() == 101)
                return l;
        return {};
    }

    LinhaBoleto umaLinha(const QString &sql, const db::Params &p)
    {
        dataset::Query q;
        q.SQL().SetText(sql);
        for (const db::Param &par : p)
            q.ParamByName(par.name).SetValue(par.value);
        q.Open();
        return LinhaDoDataSet(q);
    }
};

double n(const LinhaBoleto &l, const char *c)
{
    return l.value(QString::fromLatin1(c)).toDouble();
}

QString s(const LinhaBoleto &l, const char *c)
{
    return l.value(QString::fromLatin1(c)).toString();
}

QDate d(const LinhaBoleto &l, const char *c)
{
    const QVariant v = l.value(QString::fromLatin1(c));
    return v.typeId() == QMetaType::QString ? QDate::fromString(v.toString().left(10), Qt::ISODate) : v.toDate();
}

// Open collection titles only; the laser text keeps titles without bank or note, the avulso text only those
// of notes with a bank.
TEST_F(ConsultasBoleto, WhichTitlesEachTextReturns)
{
    EXPECT_EQ(titulos(selecao(TextoSelecaoBoleto::Laser, QStringLiteral("T"))), (QList<int>{101, 102, 103, 106}));
    EXPECT_EQ(titulos(selecao(TextoSelecaoBoleto::Avulso, QStringLiteral("T"))), (QList<int>{101, 106}));
    // By notes: key list 9, ordered by note number, then title.
    notas({901, 900});
    EXPECT_EQ(titulos(selecao(TextoSelecaoBoleto::Laser, QStringLiteral("A"))), (QList<int>{101, 102, 106}));
    notas({901});
    EXPECT_EQ(titulos(selecao(TextoSelecaoBoleto::Avulso, QStringLiteral("A"))), (QList<int>{106}));
}

TEST_F(ConsultasBoleto, ColumnsOfATitle)
{
    const LinhaBoleto laser = do101(selecao(TextoSelecaoBoleto::Laser, QStringLiteral("T")));
    const LinhaBoleto avulso = do101(selecao(TextoSelecaoBoleto::Avulso, QStringLiteral("T")));
    for (const LinhaBoleto *l : {&laser, &avulso}) {
        EXPECT_EQ(s(*l, "NUMERO_TITULO"), QStringLiteral("1234/1"));
        EXPECT_EQ(d(*l, "DATA_VENCIMENTO"), QDate(2026, 3, 10));
        EXPECT_DOUBLE_EQ(n(*l, "VALOR"), 1234.56);
        EXPECT_DOUBLE_EQ(n(*l, "VALOR_MULTA"), 24.69);   // 1234,56 x 2% = 24,6912
        EXPECT_DOUBLE_EQ(n(*l, "VALOR_DESCONTO"), 61.73); // 1234,56 x 5% = 61,728
        EXPECT_EQ(s(*l, "ENDERECO"), QStringLiteral("RUA DAS FLORES, 100"));
        EXPECT_EQ(s(*l, "BAIRRO"), QStringLiteral("CENTRO"));
        EXPECT_EQ(s(*l, "CEP"), QStringLiteral("79002000"));
        EXPECT_EQ(s(*l, "CIDADE"), QStringLiteral("CAMPO GRANDE"));
        EXPECT_EQ(n(*l, "CODIGO_BANCO"), 237);
        EXPECT_EQ(s(*l, "CONTA_CORRENTE_DEFAULT"), QStringLiteral("7654321"));
        EXPECT_EQ(s(*l, "CODIGO_CEDENTE"), QStringLiteral("12345"));
        EXPECT_EQ(s(*l, "CIP"), QStringLiteral("000"));
        EXPECT_EQ(s(*l, "BOLETO_RESPONSABILIDADE"), QStringLiteral("B"));
        EXPECT_EQ(s(*l, "SITUACAO_APROVACAO"), QStringLiteral("A"));
        EXPECT_EQ(n(*l, "TIPO_IDENTIFICADOR_BOLETO"), 4);
        EXPECT_EQ(n(*l, "COBRANCA_REGISTRADA"), 1);
        EXPECT_EQ(n(*l, "NOTA_SAIDA"), 1234);
        EXPECT_EQ(n(*l, "DIAS_PROTESTO"), 5);
        EXPECT_EQ(s(*l, "SACADOR_AVALISTA_CNPJ"), QStringLiteral("98.765.432/0001-10"));
    }
    // The texts differ in the client's document, the representative and the instructions they add up:
    // 1,5 - 2,5 + 0 (empty) on both, and + 10 on the avulso text, which does not leave out what the bank
    // does not send.
    EXPECT_EQ(s(laser, "CNPJ_CLIENTE"), QStringLiteral("12345678000195"));
    EXPECT_EQ(s(avulso, "CNPJ_CLIENTE"), QStringLiteral("12.345.678/0001-95"));
    EXPECT_EQ(s(laser, "CODIGO_CLIENTE_REPRESENTANTE"), QStringLiteral("10/12"));
    EXPECT_EQ(s(avulso, "CODIGO_CLIENTE_REPRESENTANTE"), QStringLiteral("10/7"));
    EXPECT_DOUBLE_EQ(n(laser, "DESCONTO_ABATIMENTO"), -1.0);
    EXPECT_DOUBLE_EQ(n(avulso, "DESCONTO_ABATIMENTO"), 9.0);
}

TEST_F(ConsultasBoleto, ValueOptions)
{
    // 1: what is still open (1.234,56 less 200 received); 2: the due date becomes the base date.
    const LinhaBoleto aberto = do101(selecao(TextoSelecaoBoleto::Laser, QStringLiteral("T"), 1));
    EXPECT_DOUBLE_EQ(n(aberto, "VALOR"), 1034.56);
    EXPECT_EQ(d(aberto, "DATA_VENCIMENTO"), QDate(2026, 3, 10));
    for (const LinhaBoleto &l : selecao(TextoSelecaoBoleto::Laser, QStringLiteral("T"), 2, QDate(2026, 4, 20))) {
        SCOPED_TRACE(s(l, "SEQUENCIAL_TITULO_RECEBER").toStdString());
        EXPECT_EQ(d(l, "DATA_VENCIMENTO"), QDate(2026, 4, 20));
    }
}

TEST_F(ConsultasBoleto, ColumnsWorkedOutAfterTheQuery)
{
    LinhaBoleto l = do101(selecao(TextoSelecaoBoleto::Laser, QStringLiteral("T"), 2, QDate(2026, 4, 20)));
    CompletaLinhaBoleto(l);
    EXPECT_EQ(d(l, "DATA_PROTESTO"), QDate(2026, 4, 25));
    EXPECT_EQ(s(l, "VENCIMENTO_JULIANO"), QStringLiteral("1106")); // 20/04/2026: day 110 of 2026
    EXPECT_EQ(s(l, "DATA_VENCIMENTO_HSBC"), QStringLiteral("100326")); // the due date before the option's rule
    EXPECT_EQ(s(l, "CODIGO_CEDENTE_FORMATADO"), QStringLiteral("123456"));
}

TEST_F(ConsultasBoleto, ParameterQueries)
{
    {
        SCOPED_TRACE("beneficiary data: the company itself, or the one named for it under METODO_E");
        exec(QStringLiteral("INSERT INTO KORVA_FIN.EMPRESA_CEDENTE_BOLETO (CODIGO_EMPRESA, CODIGO_EMPRESA_CEDENTE) VALUES (1, 3)"));
        const db::Params empresa{{QStringLiteral("EMPRESA"), 1}};
        LinhaBoleto l = umaLinha(SqlDadosCedente(), empresa);
        EXPECT_EQ(s(l, "CEDENTE"), QStringLiteral("FRIGORIFICO BOA CARNE LTDA"));
        EXPECT_EQ(s(l, "CIDADE"), QStringLiteral("CAMPO GRANDE"));
        exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET CALCULO_FATURAMENTO = 'METODO_E'"));
        l = umaLinha(SqlDadosCedente(), empresa);
        EXPECT_EQ(s(l, "CEDENTE"), QStringLiteral("BOA CARNE COMERCIAL LTDA"));
        EXPECT_EQ(s(l, "CIDADE"), QStringLiteral("DOURADOS"));
    }
    {
        SCOPED_TRACE("observation: the account's own when it uses one, else the bank's");
        LinhaBoleto l = umaLinha(SqlObservacaoBanco(), {{QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), 50}, {QStringLiteral("BANCO"), 237}});
        EXPECT_EQ(s(l, "OBSERVACAO_BOLETO"), QStringLiteral("Observacao do banco."));
        EXPECT_EQ(n(l, "GERAR_OBS_PADRAO_VARIAVEIS"), 0);
        l = umaLinha(SqlObservacaoBanco(), {{QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), 51}, {QStringLiteral("BANCO"), 237}});
        EXPECT_EQ(s(l, "OBSERVACAO_BOLETO"), QStringLiteral("Multa de <multa>%."));
        EXPECT_EQ(n(l, "GERAR_OBS_PADRAO_VARIAVEIS"), 1);
    }
    {
        SCOPED_TRACE("agency: both accounts and the larger agency post");
        const LinhaBoleto l =
            umaLinha(SqlAgenciaBoleto(), {{QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), 50}, {QStringLiteral("SEQ_CONTA_CORRESPONDENTE"), 51}});
        EXPECT_EQ(n(l, "CODIGO_AGENCIA_DEFAULT"), 1234);
        EXPECT_EQ(s(l, "DIGITO_AGENCIA_DEFAULT"), QStringLiteral("5"));
        EXPECT_EQ(s(l, "NUMERO_CONTA_CORRESPONDENTE"), QStringLiteral("1111111"));
        EXPECT_EQ(s(l, "POSTO_AGENCIA"), QStringLiteral("07"));
    }
    {
        SCOPED_TRACE("placeholders' values");
        const LinhaBoleto l = umaLinha(SqlVariaveisObservacao(), {{QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 101}});
        EXPECT_EQ(n(l, "NOTA_SAIDA"), 1234);
        EXPECT_EQ(n(l, "NUMERO_PEDIDO"), 88001);
        EXPECT_EQ(n(l, "CODIGO_REPRESENTANTE"), 7);
    }
}

} // namespace

// The RPS text of a service invoice, as the document-manager server takes it: whole texts of the generic layout
// and of the Tabrenz layout worked out by hand from a seeded invoice, the batch header by town, the print data
// and the e-mail lines.
#include "edoc_manager/core/Tx2RPS.h"
#include "platform/db/Connection.h"
#include "tests/edoc_manager/NFSeTeste.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::edoc_manager;

namespace {

// The expected body line of a service invoice's e-mail, shared by the whole-text tests and the
// service e-mail table. The blank at its end belongs to the value, because lines are compared
// whole, and its accents mean it has to be decoded as UTF-8 before comparing.
const char *const Texto = "Texto=Segue em anexo o XML e o PDF da Nota Fiscal de Serviço Eletrônica ";

// Each test first calls prepara, then seeds an invoice and its titles through c(), and only then
// generates the text, since generation reads what the database holds at that moment. Expected
// values therefore depend on the seeding helpers as well as on the literals here.
class Tx2RPSTeste : public ::testing::Test
{
protected:
    // Entity 501 is the recipient and gets two addresses; 601 is the carrier and gets one. That is
    // why the whole texts carry both names in EmailDestinatario and a single one in EmailCCo.
    void prepara(const QString &cidade)
    {
        banco = test::freshDatabase();
        test::empresaNFSe(c(), cidade);
        test::emailsEntidade(c(), 501, {QStringLiteral("contas@cliente.com.br"), QStringLiteral("fiscal@cliente.com.br")}, 1);
        test::emailsEntidade(c(), 601, {QStringLiteral("nfe@transportes.com.br")}, 10);
    }
    db::Connection &c() { return *banco.connection; }
    // Only the invoice id is filled in; gerarNFSe leaves the finished lines in n.NFe. The town
    // given here picks the layout, independently of the one stored by prepara, so a test can
    // produce both layouts from the same invoice. Generating also writes the text to the invoice
    // row.
    QStringList rps(int id, const QString &cidade, const QString &impressora = QString())
    {
        edoc::TNFe n;
        n.id_nota = id;
        gerarNFSe(c(), n, {cidade, impressora});
        return n.NFe;
    }
    // Turns narrow literals into strings as UTF-8, so that accented lines such as Texto compare
    // equal to the generated ones.
    static QStringList linhas(std::initializer_list<const char *> l)
    {
        QStringList out;
        for (const char *s : l)
            out << QString::fromUtf8(s);
        return out;
    }

    // Holds the connection that c() dereferences, so it must be assigned by prepara before c() is
    // used.
    test::FreshDatabase banco;
};

TEST_F(Tx2RPSTeste, GenericLayoutWholeText)
{
    prepara(QStringLiteral("SAO PAULO"));
    test::notaServico(c(), 41, 1501);
    test::titulosNFSe(c(), 41, {{QStringLiteral("000123/1"), QDate(2027, 1, 14), 1850.20}});
    // Order counts as much as content. The invoice has two services, 10 x 150 and 4 x 87.55,
    // together 1850.20; this layout folds them into one line, hence the quantity 10 + 4 = 14. Tax
    // amounts drop trailing zeros (18.5, 0), while the print data keeps two decimals (1850.20).
    const QStringList esperado = linhas({
        "INCLUIRRPS", "NUMERORPS=1501", "SERIERPS=1", "DATAEMISSAO=14/12/2026", "TIPOTRIBUTACAO=6", "CODIGOCIDADEPRESTACAO=3599901",
        "RAZAOSOCIALTOMADOR=MERCADO CENTRAL LTDA", "ENDERECOTOMADOR=AVENIDA PAULISTA", "NUMEROTOMADOR=1000", "DESCRICAOCIDADETOMADOR=SAO PAULO",
        "CODIGOCIDADETOMADOR=3550308", "UFTOMADOR=SP", "PAISTOMADOR=BRASIL", "TELEFONETOMADOR=1144445555", "CEPTOMADOR=01310100",
        "BAIRROTOMADOR=BELA VISTA", "CPFCNPJTOMADOR=98765432000198", "INSCRICAOESTADUALTOMADOR=222333444555",
        // Homologation: the town's test registration.
        "INSCRICAOMUNICIPALPRESTADOR=555555", "RAZAOSOCIALPRESTADOR=FRIGORIFICO BOA CARNE LTDA", "CODIGOTRIBUTACAOMUNICIPIO=0107",
        "INSCRICAOMUNICIPALTOMADOR=123456",
        // PIS 9.75 + 2.28 (2.2763); COFINS 45.00 + 10.51 (10.506); CSLL 15.00 + 3.50; IRRF 22.50 + 5.25 (5.253).
        "VALORPIS=12.03", "VALORCOFINS=55.51", "VALORCSLL=18.5", "VALORIR=27.75", "VALORINSS=0", "QUANTIDADESERVICOS=14",
        // The greatest description, unit value and rate, each on its own.
        "DISCRIMINACAOSERVICO=DESOSSA", "VALORUNITARIOSERVICO=150", "ALIQUOTAISS=3", "ISSRETIDO=2", "IDINTEGRACAO=41",
        "DADOSIMPRESSAO=NumeroFatura=000123/1|ValorTotalLiquido=1850.20|DataVencimentoFatura=14/01/2027|PrestacaoServ=xxxxx|"
        "ValorExtenso=mil oitocentos e cinquenta reais e vinte centavos|EndCobranca=RUA DO GADO, 45|Observacao=SERVICO DE ABATE SOB CONTRATO",
        "IMPRESSORA=Expedicao 2", "EmailDestinatario=contas@cliente.com.br;fiscal@cliente.com.br", "EmailCCo=nfe@transportes.com.br",
        "Assunto=NOTA FISCAL DE SERVICO ELETRONICA : 1501", Texto, "SALVARRPS",
    });
    // The printer name passed here is what produces the IMPRESSORA line.
    EXPECT_EQ(rps(41, QStringLiteral("SAO PAULO"), QStringLiteral("Expedicao 2")), esperado);
    // Has to follow the generation above, which fills the column. The stored form is the same
    // lines joined by a line feed, with none after the last.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT ARQUIVO_TX2 FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 41")).toString(),
              esperado.join(QLatin1Char('\n')))
        << "the text is kept in the invoice";
}

TEST_F(Tx2RPSTeste, TabrenzLayoutWholeTextWithInstalmentsAndServices)
{
    // The town as the company stored it, in another letter case: still Tabrenz.
    prepara(QStringLiteral("Tabrenz"));
    test::notaServico(c(), 42, 1502);
    // The customer's own billing address takes the place of the default one: EndCobranca becomes
    // CAIXA POSTAL 900 here, where the other tests get RUA DO GADO, 45.
    c().execute(QStringLiteral("UPDATE KORVA_FIN.CLIENTE SET ENDERECO_COBRANCA = 'CAIXA POSTAL 900' WHERE CODIGO_CLIENTE = 77"));
    // Two titles make the sale an instalment one: the print data sums them (925.10 + 925.10 =
    // 1850.20), shows the number of the last, 000124/2, and has "Parcelado" for a due date. Each
    // title also gets its own INCLUIRFATURA block.
    test::titulosNFSe(c(), 42, {{QStringLiteral("000124/1"), QDate(2027, 1, 14), 925.10}, {QStringLiteral("000124/2"), QDate(2027, 2, 14), 925.10}});
    // Unlike the generic layout, the observation is a field of its own, not a suffix of the print
    // data, each service keeps its quantity, price and rate, and the e-mail lines come after the
    // blocks, outside INCLUIRRPS and SALVARRPS.
    const QStringList esperado = linhas({
        "INCLUIRRPS", "NUMERORT=1502", "CODIGOSERIERT=1", "DATAEMISSAORT=14/12/2026", "NUMERONFD=0", "CODSERIEDOCUMENTO=1",
        "CODNATUREZAOPERACAO=5933", "CODIGOCIDADE=3599901", "INSCRICAOMUNICIPALEMISSOR=555555", "DATAEMISSAO=14/12/2026",
        "RAZAOTOMADOR=MERCADO CENTRAL LTDA", "NOMEFANTASIATOMADOR=MERCADO CENTRAL LTDA", "ENDERECOTOMADOR=AVENIDA PAULISTA",
        "NUMEROENDERECOTOMADOR=1000", "CIDADETOMADOR=SAO PAULO", "ESTADOTOMADOR=SP", "PAISTOMADOR=BRASIL", "FONETOMADOR=1144445555",
        "FAXTOMADOR=1144445555", "CEPTOMADOR=01310100", "BAIRROTOMADOR=BELA VISTA", "EMAILTOMADOR=financeiro@boacarne.com.br", "TPPESSOA=J",
        "CPFCNPJTOMADOR=98765432000198", "INSCRICAOESTADUALTOMADOR=222333444555", "INSCRICAOMUNICIPALTOMADOR=123456",
        "OBSERVACAO=SERVICO DE ABATE SOB CONTRATO", "RAZAOTRANSPORTADORA=TRANSPORTES RAPIDO LTDA", "CPFCNPJTRANSPORTADORA=11222333000181",
        "PIS=12.03", "COFINS=55.51", "CSLL=18.5", "IRRF=27.75", "INSS=0", "TOTALDEDUCOESCONSTRUCAO=0", "TRIBUTADONOMUNICIPIO=True",
        "DADOSIMPRESSAO=NumeroFatura=000124/2|ValorTotalLiquido=1850.20|DataVencimentoFatura=Parcelado|PrestacaoServ=xxxxx|"
        "ValorExtenso=mil oitocentos e cinquenta reais e vinte centavos|EndCobranca=CAIXA POSTAL 900",
        "IDINTEGRACAO=42", "SALVARRPS",
        "INCLUIRFATURA", "NumFatura=000124/1", "VencimentoFatura=14/01/2027", "ValorFatura=925.10", "SALVARFATURA",
        "INCLUIRFATURA", "NumFatura=000124/2", "VencimentoFatura=14/02/2027", "ValorFatura=925.10", "SALVARFATURA",
        // The services in their sequence, whatever order they were entered in.
        "INCLUIRSERVICO", "QUANTIDADE=10", "DESCRICAO=ABATE DE BOVINOS", "CODATIVIDADE=0107", "VALORUNITARIO=150", "ALIQUOTA=2", "SALVARSERVICO",
        "INCLUIRSERVICO", "QUANTIDADE=4", "DESCRICAO=DESOSSA", "CODATIVIDADE=0107", "VALORUNITARIO=87.55", "ALIQUOTA=3", "SALVARSERVICO",
        "EmailDestinatario=contas@cliente.com.br;fiscal@cliente.com.br", "EmailCCo=nfe@transportes.com.br",
        "Assunto=NOTA FISCAL DE SERVICO ELETRONICA : 1502", Texto,
    });
    EXPECT_EQ(rps(42, QStringLiteral("Tabrenz")), esperado);
}

TEST_F(Tx2RPSTeste, WithoutTitlesAndWithOneTitle)
{
    prepara(QStringLiteral("TABRENZ"));
    test::notaServico(c(), 43, 1503);
    // No title: no print data in the Tabrenz layout, and no instalment block.
    QStringList t = rps(43, QStringLiteral("TABRENZ"));
    // The text is joined first because the field name is only the start of a line; asking the list
    // itself would match whole lines only and pass even with the field present.
    EXPECT_FALSE(t.join(QLatin1Char('\n')).contains(QLatin1String("DADOSIMPRESSAO")));
    EXPECT_FALSE(t.contains(QStringLiteral("INCLUIRFATURA")));
    // The generic layout still writes its observation suffix after the blank that stands for no print data.
    EXPECT_TRUE(rps(43, QStringLiteral("SAO PAULO")).contains(QStringLiteral("DADOSIMPRESSAO=|Observacao=SERVICO DE ABATE SOB CONTRATO")));
    // A single title: no instalment block either.
    test::titulosNFSe(c(), 43, {{QStringLiteral("000125/1"), QDate(2027, 1, 14), 100}});
    // The same invoice is generated again, now with its title, so the result must reflect the new
    // row and not the text stored by the earlier runs.
    t = rps(43, QStringLiteral("TABRENZ"));
    EXPECT_FALSE(t.contains(QStringLiteral("INCLUIRFATURA")));
    // The title is worth 100 while the invoice's services add up to 1850.20, which shows that the
    // net total and the amount in words come from the titles. With one title the real due date is
    // printed.
    EXPECT_TRUE(t.contains(QStringLiteral("DADOSIMPRESSAO=NumeroFatura=000125/1|ValorTotalLiquido=100.00|DataVencimentoFatura=14/01/2027|"
                                          "PrestacaoServ=xxxxx|ValorExtenso=cem reais|EndCobranca=RUA DO GADO, 45")))
        << t.join(QLatin1Char('\n')).toStdString();
}

TEST_F(Tx2RPSTeste, EmailLinesByWhoHasAnAddress)
{
    prepara(QStringLiteral("SAO PAULO"));
    test::notaServico(c(), 44, 1504);
    const QString assunto = QStringLiteral("Assunto=NOTA FISCAL DE SERVICO ELETRONICA : 1504");
    // Each row gives the addresses of both parties and the exact lines expected. A carrier is
    // copied only when the recipient has an address; alone, it becomes the recipient. With no
    // address at all, even subject and text are left out.
    const struct
    {
        const char *caso;
        QStringList destinatario, transportadora;
        QStringList linhas;
    } casos[] = {
        {"nobody", {}, {}, {}},
        {"only the carrier: its addresses are the recipients", {}, {QStringLiteral("a@t.com"), QStringLiteral("b@t.com")},
         {QStringLiteral("EmailDestinatario=a@t.com;b@t.com"), assunto, QString::fromUtf8(Texto)}},
        {"only the recipient", {QStringLiteral("x@c.com")}, {}, {QStringLiteral("EmailDestinatario=x@c.com"), assunto, QString::fromUtf8(Texto)}},
        {"both", {QStringLiteral("x@c.com")}, {QStringLiteral("a@t.com")},
         {QStringLiteral("EmailDestinatario=x@c.com"), QStringLiteral("EmailCCo=a@t.com"), assunto, QString::fromUtf8(Texto)}},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.caso);
        // Removes the addresses from prepara and from the previous case; otherwise the "nobody"
        // case would still find three of them.
        c().execute(QStringLiteral("DELETE FROM KORVA_VEN.ENTIDADE_EMAIL"));
        test::emailsEntidade(c(), 501, k.destinatario, 1);
        test::emailsEntidade(c(), 601, k.transportadora, 10);
        // Called directly, without generating the invoice text; the number passed as text ends up
        // in the subject.
        EXPECT_EQ(emailsNFSe(c(), 44, QStringLiteral("1504")), k.linhas);
    }
}

// The same lines of an NF-e's text: the addresses joined by ",", its own subject and text, the PDF attached.
TEST_F(Tx2RPSTeste, EmailLinesOfAnNFeByWhoHasAnAddress)
{
    prepara(QStringLiteral("SAO PAULO"));
    test::notaServico(c(), 44, 1504);
    const QString assunto = QString::fromUtf8("Assunto=NOTA FISCAL ELETRÔNICA : 1504");
    const QString texto = QString::fromUtf8("Texto=Segue em anexo o XML e o PDF da Nota Fiscal Eletrônica ");
    // Follows the text line whenever there is someone to write to, and is absent, like the rest,
    // when nobody has an address.
    const QString anexo = QStringLiteral("AnexaPDF=1");
    const struct
    {
        const char *caso;
        QStringList destinatario, transportadora;
        QStringList linhas;
    } casos[] = {
        {"nobody", {}, {}, {}},
        {"only the carrier", {}, {QStringLiteral("a@t.com")}, {QStringLiteral("EmailDestinatario=a@t.com"), assunto, texto, anexo}},
        {"two of the recipient and one of the carrier", {QStringLiteral("x@c.com"), QStringLiteral("y@c.com")}, {QStringLiteral("a@t.com")},
         {QStringLiteral("EmailDestinatario=x@c.com,y@c.com"), QStringLiteral("EmailCCo=a@t.com"), assunto, texto, anexo}},
    };
    // Every case starts from an emptied address table, so its result does not depend on the order
    // of the cases.
    for (const auto &k : casos) {
        SCOPED_TRACE(k.caso);
        c().execute(QStringLiteral("DELETE FROM KORVA_VEN.ENTIDADE_EMAIL"));
        test::emailsEntidade(c(), 501, k.destinatario, 1);
        test::emailsEntidade(c(), 601, k.transportadora, 10);
        EXPECT_EQ(emailsTx2NFe(c(), 44, QStringLiteral("1504")), k.linhas);
    }
}

// Needs no fixture or database: both functions work from the town's name alone.
TEST(Tx2RPSLote, HeaderAndLayoutByTheCompanysTown)
{
    // Letter case and surrounding blanks are ignored, but the whole name must match: " tabrenz "
    // is accepted and "TABRENZSP", which merely begins with it, is not.
    const struct
    {
        const char *cidade;
        bool tabrenz;
    } casos[] = {{"TABRENZ", true}, {"Tabrenz", true}, {" tabrenz ", true}, {"SAO PAULO", false}, {"TABRENZSP", false}, {"", false}};
    for (const auto &k : casos) {
        const QString cidade = QString::fromLatin1(k.cidade);
        EXPECT_EQ(ehCidadeTabrenz(cidade), k.tabrenz) << k.cidade;
        QStringList esperado{QStringLiteral("formato=tx2")};
        if (!k.tabrenz)
            esperado << QStringLiteral("padrao=TecnoNFSe");
        // The town is written exactly as received, neither trimmed nor changed in case: " tabrenz
        // " is recognised as Tabrenz, yet keeps both blanks after "nomecidade=".
        esperado << QStringLiteral("nomecidade=") + cidade;
        EXPECT_EQ(cabecalhoLoteNFSe(cidade), esperado) << k.cidade;
    }
}

} // namespace

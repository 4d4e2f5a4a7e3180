#include "xml_import/core/RecebimentoXml.h"

#include "entry_invoice/core/ExportacaoXml.h"

#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"
#include "tests/xml_import/ImportacaoFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace korva;
using namespace korva::xml_import;
using korva::entry_invoice::caminhoAbaixoDe;
using korva::entry_invoice::caminhoExportacaoXml;

namespace {

const QString RecebimentoChaveNFe = QStringLiteral("41260311444777000161550010000045671000045670");
const QString RecebimentoChaveCTe = QStringLiteral("42260322333444000172570010000008811000008818");

QString recebimentoErro(const std::function<void()> &f)
{
    try {
        f();
    } catch (const core::Error &e) {
        return e.message();
    }
    return QStringLiteral("<nenhum erro>");
}

void recebimentoGrava(const QString &caminho, const QByteArray &bytes)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(RecebimentoXmlTextos, VersionOfAnNFeAnswerAndTheWindowItGoesTo)
{
    const struct
    {
        const char *texto;
        const char *versao;
        JanelaImportacao janela;
    } casos[] = {
        {R"(<NFe><infNFe versao="2.00">)", "2.00", JanelaImportacao::Antiga},
        {R"(<NFe><infNFe versao="3.10">)", "3.10", JanelaImportacao::Antiga},
        {R"(<nfeProc versao="4.00"><infNFe versao="4.00">)", "4.00", JanelaImportacao::Atual},
        // Both: the later layout wins.
        {R"(<a versao="3.10"/><b versao="4.00"/>)", "4.00", JanelaImportacao::Atual},
        // 2.00 wins over everything else.
        {R"(<a versao="4.00"/><b versao="2.00"/>)", "2.00", JanelaImportacao::Antiga},
        {R"(<NFe><infNFe versao="1.10">)", "", JanelaImportacao::Recusada},
    };
    for (const auto &c : casos) {
        const QString v = retornaVersaoNFe(QString::fromUtf8(c.texto));
        EXPECT_EQ(v, QString::fromUtf8(c.versao)) << c.texto;
        EXPECT_EQ(janelaDaVersao(QStringLiteral("NFE"), v), c.janela) << c.texto;
    }
    // None found: the value given stays.
    EXPECT_EQ(retornaVersaoNFe(QStringLiteral("<x/>"), QStringLiteral("9.99")), QStringLiteral("9.99"));
    const struct
    {
        const char *versao;
        JanelaImportacao janela;
    } ctes[] = {{"3.00", JanelaImportacao::Atual}, {"4.00", JanelaImportacao::Atual}, {"2.00", JanelaImportacao::Antiga},
                {"1.04", JanelaImportacao::Antiga}, {"", JanelaImportacao::Antiga}};
    for (const auto &c : ctes)
        EXPECT_EQ(janelaDaVersao(QStringLiteral("CTE"), QString::fromLatin1(c.versao)), c.janela) << c.versao;
    EXPECT_EQ(retornaVersaoCTe(test::documentoImportacao("cte_toma4_icms20.xml")), QStringLiteral("3.00"));
    // A file cut short is refused in Portuguese, where the reading stopped.
    const QString cortado = recebimentoErro([] { retornaVersaoCTe("<cteProc versao=\"3.00\">"); });
    EXPECT_TRUE(cortado.startsWith(QStringLiteral("O arquivo XML do documento não pode ser lido: o arquivo termina antes de fechar seus elementos, "
                                                  "no elemento cteProc (linha 1, coluna ")))
        << cortado.toStdString();
    EXPECT_FALSE(cortado.contains(QLatin1String("Premature"))) << cortado.toStdString();
}

TEST(RecebimentoXmlTextos, ManagerErrorsBecomeExceptions)
{
    // No "EXCEPTION": nothing happens.
    trataRetornoManager(QStringLiteral("<nfeProc/>"), QStringLiteral("|"));
    // The text after the second delimiter; a delimiter that does not occur raises the whole text.
    EXPECT_EQ(recebimentoErro([] { trataRetornoManager(QStringLiteral("ERRO|IOException|Disco cheio"), QStringLiteral("|")); }),
              QStringLiteral("Disco cheio"));
    EXPECT_EQ(recebimentoErro([] { trataRetornoManager(QStringLiteral("a;b;c;d"), QStringLiteral("|")); }), QStringLiteral("<nenhum erro>"));
    EXPECT_EQ(recebimentoErro([] { trataRetornoManager(QStringLiteral("SomeException: sem delimitador"), QStringLiteral("#")); }),
              QStringLiteral("SomeException: sem delimitador"));
    // Only one delimiter: what follows it.
    EXPECT_EQ(recebimentoErro([] { trataRetornoManager(QStringLiteral("xexception#resto"), QStringLiteral("#")); }), QStringLiteral("resto"));
    // The manager's "not found": the explanation is shown, then raised.
    core::DialogScript d([](const QString &t) { ADD_FAILURE() << t.toStdString(); });
    d.answer(core::mrOk);
    const QString m = recebimentoErro([] { trataRetornoManager(QStringLiteral("ERRO|EspdManNFeHandleNotFoundException|x"), QStringLiteral("|")); });
    ASSERT_EQ(d.shown().size(), 1u);
    EXPECT_EQ(d.shown()[0].text, m);
    const QStringList linhas = m.split(QStringLiteral("\r\n"));
    ASSERT_EQ(linhas.size(), 11);
    EXPECT_EQ(linhas[0], QStringLiteral("Nota Fiscal não encontrada! "));
    EXPECT_EQ(linhas[2], QString());
    EXPECT_EQ(linhas[10], QStringLiteral("5) Tente novamente."));
}

TEST(RecebimentoXmlTextos, RetiraCaracteresReplacesInOrder)
{
    const struct
    {
        const char *de;
        const char *para;
    } casos[] = {
        {"AÇÚCAR MASCAVO", "ACUCAR MASCAVO"},
        {"pão & vinho #1 @loja", "pao e vinho e1 aloja"},
        {"Nº 10, 2ª via, 30°", "N 10, 2 via, 30"},
        {"R$ 5% ^~´`", "Rs 5e "},
        {"ÅÆÐØÞß ðøþÿ", "AADOPB OOPy"},
        // Wrongly decoded text: the accents go first, so "Ã‡Ãƒ" is "A‡Aƒ" by the time the repairs run; "A‡"
        // becomes "C" and the "ƒ" stays.
        {"AVALIAÃ‡ÃƒO", "AVALIACAƒO"},
        {"i»¿inicio*", "inicio"},
        {"A§A£A©", "Cae"},
        {"sem troca", "sem troca"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(retiraCaracteres(QString::fromUtf8(c.de)), QString::fromUtf8(c.para)) << c.de;
}

TEST(RecebimentoXmlTextos, PathsFromOutsideStayBelowTheirFolder)
{
    const QString base = QStringLiteral("/srv/xml");
    EXPECT_EQ(caminhoAbaixoDe(base, {QStringLiteral("11222333000181"), QStringLiteral("2026-03"), QStringLiteral("NF1.xml")}),
              QStringLiteral("/srv/xml/11222333000181/2026-03/NF1.xml"));
    const QStringList fora[] = {{QStringLiteral("..")},
                                {QStringLiteral("a"), QStringLiteral("../../etc")},
                                {QStringLiteral("a/b")},
                                {QStringLiteral("a\\b")},
                                {QStringLiteral("")},
                                {},
                                {QStringLiteral("c:x")}};
    for (const QStringList &p : fora)
        EXPECT_TRUE(caminhoAbaixoDe(base, p).isEmpty()) << p.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(caminhoAbaixoDe(QString(), {QStringLiteral("a")}).isEmpty());
    // The export's file: base / CNPJ digits / year-month / NF<key>.xml; a key or CNPJ that is not one is refused.
    const QString k = RecebimentoChaveNFe;
    const QDate marco(2026, 3, 10);
    EXPECT_EQ(caminhoExportacaoXml(base, QStringLiteral("11.222.333/0001-81"), marco, k),
              QStringLiteral("/srv/xml/11222333000181/2026-03/NF") + k + QStringLiteral(".xml"));
    EXPECT_EQ(caminhoExportacaoXml(base, QStringLiteral("11222333000181"), QDate(2026, 11, 1), k),
              QStringLiteral("/srv/xml/11222333000181/2026-11/NF") + k + QStringLiteral(".xml"));
    const struct
    {
        const char *cgc;
        const char *chave;
    } recusados[] = {{"11222333000181", "../../../../etc/passwd"},
                     {"11222333000181", "4126031144477700016155001000004567100004567"}, // 43 digits
                     {"11222333000181", "41260311444777000161550010000045671000045670/x"},
                     {"../11222333000181", "41260311444777000161550010000045671000045670"},
                     {"", "41260311444777000161550010000045671000045670"}};
    for (const auto &r : recusados)
        EXPECT_TRUE(caminhoExportacaoXml(base, QString::fromUtf8(r.cgc), marco, QString::fromUtf8(r.chave)).isEmpty()) << r.cgc << " " << r.chave;
    EXPECT_TRUE(caminhoExportacaoXml(QString(), QStringLiteral("11222333000181"), marco, k).isEmpty());
    EXPECT_TRUE(caminhoExportacaoXml(base, QStringLiteral("11222333000181"), QDate(), k).isEmpty());
    EXPECT_EQ(enderecoServidor(QStringLiteral(" https://dm.local "), QStringLiteral("8443")), QStringLiteral("https://dm.local:8443"));
    EXPECT_EQ(enderecoServidor(QStringLiteral("dm.local"), QStringLiteral("80")), QStringLiteral("http://dm.local:80"));
}

// A folder of the export that is a link to somewhere outside the chosen base keeps the file out of there.
TEST(ExportacaoXmlTest, ALinkThatLeadsOutsideTheBaseIsRefusedAndNothingIsWrittenThere)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString base = tmp.filePath(QStringLiteral("base"));
    const QString fora = tmp.filePath(QStringLiteral("fora"));
    ASSERT_TRUE(QDir().mkpath(base) && QDir().mkpath(fora));
    const QString cnpj = QStringLiteral("11222333000181");
    const QString arquivo = caminhoExportacaoXml(base, cnpj, QDate(2026, 3, 10), RecebimentoChaveNFe);
    ASSERT_TRUE(arquivo.startsWith(base + QLatin1Char('/')));
    const auto grava = [&] {
        try {
            entry_invoice::gravaXmlExportado(arquivo, "<nfeProc/>", base);
        } catch (const core::Error &e) {
            return e.message();
        }
        return QString();
    };
    const auto vazia = [&] { return QDir(fora).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty(); };

    // The company's folder is a link out of the base.
    ASSERT_TRUE(QFile::link(fora, base + QLatin1Char('/') + cnpj));
    EXPECT_EQ(grava(), QStringLiteral("A pasta \"%1\" leva para fora da pasta de destino \"%2\"; o XML não foi gravado.").arg(QString(base + QLatin1Char('/') + cnpj), base));
    EXPECT_TRUE(vazia());

    // The month's folder is.
    ASSERT_TRUE(QFile::remove(base + QLatin1Char('/') + cnpj));
    ASSERT_TRUE(QDir().mkpath(base + QLatin1Char('/') + cnpj));
    ASSERT_TRUE(QFile::link(fora, base + QLatin1Char('/') + cnpj + QStringLiteral("/2026-03")));
    EXPECT_TRUE(grava().contains(QStringLiteral("leva para fora da pasta de destino")));
    EXPECT_TRUE(vazia());

    // The file itself is a link (to a file that does not exist yet).
    ASSERT_TRUE(QFile::remove(base + QLatin1Char('/') + cnpj + QStringLiteral("/2026-03")));
    ASSERT_TRUE(QDir().mkpath(base + QLatin1Char('/') + cnpj + QStringLiteral("/2026-03")));
    ASSERT_TRUE(QFile::link(fora + QStringLiteral("/alvo.xml"), arquivo));
    EXPECT_EQ(grava(), QStringLiteral("O arquivo \"%1\" é um atalho; o XML não foi gravado.").arg(arquivo));
    EXPECT_TRUE(vazia());

    // A link that stays inside the base is a folder like any other.
    ASSERT_TRUE(QFile::remove(arquivo));
    ASSERT_TRUE(QDir(base + QLatin1Char('/') + cnpj).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/real")));
    ASSERT_TRUE(QFile::link(base + QStringLiteral("/real"), base + QLatin1Char('/') + cnpj));
    EXPECT_EQ(grava(), QString());
    EXPECT_TRUE(QFile::exists(base + QStringLiteral("/real/2026-03/NF") + RecebimentoChaveNFe + QStringLiteral(".xml")));
    EXPECT_EQ(entry_invoice::gravaXmlExportado(arquivo, "<outro/>", base), entry_invoice::ResultadoGravacaoXml::Existente);
}

// Company 1 with its document-manager parameters, a supplier for the NF-e fixture's issuer and a folder.
class RecebimentoXmlTest : public test::BancoNotaEntradaTest
{
protected:
    void SetUp() override
    {
        BancoNotaEntradaTest::SetUp();
        test::cadastraEmpresaEEmitente(conn());
        ASSERT_TRUE(pasta.isValid());
        ASSERT_TRUE(backup.isValid());
    }
    void parametros(const char *host, const char *porta, const char *grupo, const char *usuario, const char *senha, const char *delimitador)
    {
        const auto v = [](const char *s) { return s ? QVariant(QString::fromUtf8(s)) : QVariant(); };
        exec(QStringLiteral("DELETE FROM KORVA_NFE.PARAMETROS"));
        exec(QStringLiteral("INSERT INTO KORVA_NFE.PARAMETROS (CODIGO_EMPRESA, XML_HOST, XML_PORTA, XML_GRUPO, XML_USUARIO, XML_SENHA, "
                            "EDOC_DELIMITADOR, IDENTIFICACAO_AMBIENTE_NFE) VALUES (1, :H, :P, :G, :U, :S, :D, '1')"),
             db::Params{}
                 .set(QStringLiteral("H"), v(host))
                 .set(QStringLiteral("P"), porta ? QVariant(QString::fromUtf8(porta).toInt()) : QVariant())
                 .set(QStringLiteral("G"), v(grupo))
                 .set(QStringLiteral("U"), v(usuario))
                 .set(QStringLiteral("S"), v(senha))
                 .set(QStringLiteral("D"), v(delimitador)));
    }
    void notaComChave(const QString &chave, int numero)
    {
        exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, SITUACAO, CHAVE_ACESSO_NFE, "
                            "DATA_ENTRADA) VALUES (:S, 1, :N, 'A', :C, :D)"),
             db::Params{}
                 .set(QStringLiteral("S"), numero)
                 .set(QStringLiteral("N"), numero)
                 .set(QStringLiteral("C"), chave)
                 .set(QStringLiteral("D"), QDateTime(QDate(2026, 3, 10), QTime(0, 0))));
    }
    QString em(const QTemporaryDir &d, const char *nome) { return d.filePath(QString::fromUtf8(nome)); }
    QStringList arquivos(const QTemporaryDir &d) { return QDir(d.path()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir pasta, backup;
};

TEST_F(RecebimentoXmlTest, MissingParametersStopInTheirOrder)
{
    const struct
    {
        const char *host, *porta, *grupo, *usuario, *senha, *delimitador;
        const char *mensagem;
    } casos[] = {
        {nullptr, "80", "G", "u", "s", "|", "Atenção! Host não configurado!"},
        {"h", nullptr, nullptr, "u", "s", "|", "Atenção! Porta não configurada!"},
        {"h", "80", nullptr, nullptr, "s", "|", "Atenção! Grupo não configurado!"},
        {"h", "80", "G", nullptr, nullptr, "|", "Atenção! Usuario não configurado!"},
        {"h", "80", "G", "u", nullptr, nullptr, "Atenção! Senha não configurada!"},
        {"h", "80", "G", "u", "s", nullptr, "Atenção! Delimitador não configurado!"},
    };
    for (const auto &c : casos) {
        parametros(c.host, c.porta, c.grupo, c.usuario, c.senha, c.delimitador);
        EXPECT_EQ(recebimentoErro([this] { leParametrosRecebimento(conn(), 1); }), QString::fromUtf8(c.mensagem));
    }
    parametros("dm.local", "8080", "G 1", "u", "s", "|");
    const ParametrosRecebimento p = leParametrosRecebimento(conn(), 1);
    EXPECT_EQ(p.serverUrl, QStringLiteral("http://dm.local:8080"));
    EXPECT_EQ(p.ambiente, QStringLiteral("1"));
    EXPECT_EQ(p.cnpj, QStringLiteral("11222333000181"));
    EXPECT_EQ(enderecoXmlNFe(p, RecebimentoChaveNFe).toString(QUrl::FullyEncoded),
              QStringLiteral("http://dm.local:8080/ManagerAPIWeb/nfe/xml?ChaveNota=") + RecebimentoChaveNFe
                  + QStringLiteral("&encode=true&grupo=G%201&cnpj=11222333000181"));
}

TEST_F(RecebimentoXmlTest, TheNFeIsFetchedWithBasicAuthenticationAndTheManagersHeaders)
{
    standins::GerenciadorDocumentosStandin gerenciador;
    ASSERT_TRUE(gerenciador.listen());
    gerenciador.setCredenciais(QStringLiteral("importa"), QStringLiteral("s3nha"));
    const QByteArray xml = test::documentoImportacao("nfe_tres_itens.xml");
    gerenciador.adicionaXml(RecebimentoChaveNFe, xml);
    const QByteArray porta = QByteArray::number(gerenciador.porta());
    parametros("127.0.0.1", porta.constData(), "G1", "importa", "s3nha", "|");
    const ParametrosRecebimento p = leParametrosRecebimento(conn(), 1);
    EXPECT_EQ(buscaXmlNFe(p, RecebimentoChaveNFe, 5000), xml);
    ASSERT_EQ(gerenciador.requisicoes().size(), 1);
    const auto r = gerenciador.requisicoes().at(0);
    EXPECT_EQ(r.header("cnpj"), QByteArray("11222333000181"));
    EXPECT_EQ(r.header("grupo"), QByteArray("G1"));
    EXPECT_EQ(r.header("encode"), QByteArray("true"));
    // An unknown key: the manager's own exception text, which the dialog's handling turns into the refusal.
    const QString naoEncontrada = QString::fromUtf8(buscaXmlNFe(p, RecebimentoChaveCTe, 5000));
    EXPECT_TRUE(naoEncontrada.toUpper().contains(QLatin1String("ESPDMANNFEHANDLENOTFOUNDEXCEPTION")));
    // Wrong password: an HTTP refusal that does not show the credentials.
    parametros("127.0.0.1", porta.constData(), "G1", "importa", "errada", "|");
    const QString erro = recebimentoErro([&] { buscaXmlNFe(leParametrosRecebimento(conn(), 1), RecebimentoChaveNFe, 5000); });
    EXPECT_TRUE(erro.contains(QLatin1String("HTTP 401"))) << erro.toStdString();
    EXPECT_FALSE(erro.contains(QLatin1String("errada")));
    EXPECT_FALSE(erro.contains(QLatin1String("importa")));
}

TEST_F(RecebimentoXmlTest, InvoiceSupplierAndRecipientChecks)
{
    EXPECT_FALSE(notaJaCadastrada(conn(), 1, RecebimentoChaveNFe));
    notaComChave(RecebimentoChaveNFe, 4567);
    const std::optional<QString> m = notaJaCadastrada(conn(), 1, RecebimentoChaveNFe);
    ASSERT_TRUE(m);
    EXPECT_EQ(*m, QStringLiteral("Uma nota de entrada com esta chave de acesso já existe cadastrada no sistema\r\n\r\nDocumento: 4567\r\n"
                                 "Data de Entrada: 10/03/2026"));
    // Another company, or a cancelled invoice, does not count.
    EXPECT_FALSE(notaJaCadastrada(conn(), 2, RecebimentoChaveNFe));
    exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET SITUACAO = 'C'"));
    EXPECT_FALSE(notaJaCadastrada(conn(), 1, RecebimentoChaveNFe));

    EXPECT_TRUE(destinatarioConfere(conn(), 1, QStringLiteral("11.222.333/0001-81")));
    EXPECT_FALSE(destinatarioConfere(conn(), 1, QStringLiteral("11222333000262")));
    EXPECT_EQ(fornecedorDoEmitente(conn(), QStringLiteral("11444777000161")), std::optional<double>(701));
    EXPECT_FALSE(fornecedorDoEmitente(conn(), QStringLiteral("99888777000100")));
}

// The company and the issuer found by a CNPJ whose first 12 characters hold letters, stored with or without its
// mask; two CNPJs that differ only in their letters are two parties (their digits alone would be the same).
TEST_F(RecebimentoXmlTest, PartiesWithLettersInTheirCnpjAreFound)
{
    exec(QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, UF, SIMPLES_NACIONAL) "
                        "VALUES (71, 71, 'PALETES ALFA LTDA', '9XK2MPQR000102', 'PR', 0)"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, ID_ENTIDADE) VALUES (771, 'ALFA', '9XK2MPQR000102', 'PR', 71)"));
    const struct
    {
        const char *cgcEmpresa, *destinatario;
        bool confere;
    } destinatarios[] = {
        {"12ABC34501DE35", "12ABC34501DE35", true},
        {"12.ABC.345/01DE-35", "12ABC34501DE35", true},
        {"12ABC34501DE35", "12.ABC.345/01DE-35", true},
        {"12ABC34501DE35", "12XYZ34501DE35", false},
        {"12ABC34501DE35", "123450135", false},
        {"11.222.333/0001-81", "11222333000181", true},
        {"11222333000181", "11222333000262", false},
    };
    for (const auto &d : destinatarios) {
        SCOPED_TRACE(std::string(d.cgcEmpresa) + " / " + d.destinatario);
        exec(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET CGC = :C WHERE CODIGO_EMPRESA = 1"), db::Params{}.set(QStringLiteral("C"), QString::fromLatin1(d.cgcEmpresa)));
        EXPECT_EQ(destinatarioConfere(conn(), 1, QString::fromLatin1(d.destinatario)), d.confere);
    }
    EXPECT_EQ(fornecedorDoEmitente(conn(), QStringLiteral("9XK2MPQR000102")), std::optional<double>(771));
    EXPECT_EQ(fornecedorDoEmitente(conn(), QStringLiteral("11444777000161")), std::optional<double>(701));
    EXPECT_FALSE(fornecedorDoEmitente(conn(), QStringLiteral("9XK2MPQR000193")));
    // A key with letters is found among the company's invoices.
    const QString chave = QStringLiteral("4126039XK2MPQR000102550010000012341000012340");
    EXPECT_FALSE(notaJaCadastrada(conn(), 1, chave));
    notaComChave(chave, 1234);
    EXPECT_TRUE(notaJaCadastrada(conn(), 1, chave));
}

TEST_F(RecebimentoXmlTest, FoldersAreRememberedPerUser)
{
    EXPECT_EQ(carregarRegistro(conn(), QStringLiteral("caminho")), QString());
    salvarRegistro(conn(), QStringLiteral("/dados/cte"), QStringLiteral("caminho"));
    salvarRegistro(conn(), QStringLiteral("/dados/bkp"), QStringLiteral("caminhoBackup"));
    salvarRegistro(conn(), QStringLiteral("/dados/cte2"), QStringLiteral("caminho"));
    EXPECT_EQ(carregarRegistro(conn(), QStringLiteral("caminho")), QStringLiteral("/dados/cte2"));
    EXPECT_EQ(carregarRegistro(conn(), QStringLiteral("caminhoBackup")), QStringLiteral("/dados/bkp"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.USUARIO_PREFERENCIAS")).toInt(), 2);
}

// A mixed folder: an NF-e, a CT-e, a file that is not XML, a document of another kind, a CT-e whose key
// the company already has, the same NF-e twice, an NF-e of an older layout.
TEST_F(RecebimentoXmlTest, AMixedFolderImportsTheGoodOnesReportsEachBadOneAndMovesOnlyWhatItImported)
{
    const QByteArray nfe = test::documentoImportacao("nfe_tres_itens.xml");
    const QByteArray cte = test::documentoImportacao("cte_toma4_icms20.xml");
    const QByteArray cteJaLancado = test::documentoImportacao("cte_toma3_icmssn_complemento.xml");
    recebimentoGrava(em(pasta, "a_nfe.xml"), nfe);
    recebimentoGrava(em(pasta, "b_cte.xml"), cte);
    recebimentoGrava(em(pasta, "c_quebrado.xml"), "<nfeProc><NFe>");
    recebimentoGrava(em(pasta, "d_evento.xml"), "<procEventoNFe versao=\"1.00\"/>");
    recebimentoGrava(em(pasta, "e_cte_lancado.xml"), cteJaLancado);
    recebimentoGrava(em(pasta, "f_nfe_copia.xml"), nfe);
    QByteArray antiga = nfe;
    antiga.replace("versao=\"4.00\"", "versao=\"3.10\"").replace("45674", "45675");
    recebimentoGrava(em(pasta, "g_nfe_310.xml"), antiga);
    recebimentoGrava(em(pasta, "h_leia.txt"), "nao e xml");
    const QString chaveLancada = QString::fromUtf8(cteJaLancado).section(QStringLiteral("Id=\"CTe"), 1).left(44);
    notaComChave(chaveLancada, 881);

    const LotePasta lote = lePasta(conn(), 1, pasta.path());
    ASSERT_EQ(lote.documentos.size(), 2u);
    // The copy of the NF-e is the one found last.
    EXPECT_EQ(lote.documentos[0].arquivo, QStringLiteral("f_nfe_copia.xml"));
    EXPECT_EQ(lote.documentos[0].especie, QStringLiteral("NFE"));
    EXPECT_EQ(lote.documentos[0].chave, RecebimentoChaveNFe);
    EXPECT_EQ(lote.documentos[1].arquivo, QStringLiteral("b_cte.xml"));
    EXPECT_EQ(lote.documentos[1].especie, QStringLiteral("CTE"));
    EXPECT_EQ(lote.documentos[1].versao, QStringLiteral("3.00"));
    EXPECT_EQ(lote.documentos[1].chave, RecebimentoChaveCTe);

    // The import stands in for the window: it saves an invoice for the NF-e and refuses the CT-e.
    int chamadas = 0;
    const ResultadoLote r = importaLote(conn(), 1, pasta.path(), backup.path(), lote, [&](const DocumentoPasta &d) {
        ++chamadas;
        if (d.especie == QLatin1String("CTE"))
            throw core::Error(QStringLiteral("Fornecedor não cadastrado"));
        notaComChave(d.chave, 4567);
    });
    EXPECT_EQ(chamadas, 2);
    EXPECT_EQ(r.importados, QStringList{QStringLiteral("f_nfe_copia.xml")});
    EXPECT_EQ(relatorioRecusas(r.recusas).split(QStringLiteral("\r\n")),
              (QStringList{QStringLiteral("c_quebrado.xml: arquivo ilegível (não é um XML válido)"),
                           QStringLiteral("d_evento.xml: o arquivo não é uma NF-e nem um CT-e"),
                           QStringLiteral("e_cte_lancado.xml: Uma nota de entrada com esta chave de acesso já existe cadastrada no sistema"),
                           // Reported when its copy is found.
                           QStringLiteral("a_nfe.xml: chave de acesso repetida na pasta (vale o arquivo f_nfe_copia.xml)"),
                           QStringLiteral("g_nfe_310.xml: Importação de XML CTe 2.00 e NFe 3.10 não disponível."),
                           QStringLiteral("b_cte.xml: Fornecedor não cadastrado")}));
    // Only the imported file moved, with its bytes unchanged.
    EXPECT_EQ(arquivos(backup), QStringList{QStringLiteral("f_nfe_copia.xml")});
    EXPECT_EQ(test::readFile(em(backup, "f_nfe_copia.xml")), nfe);
    EXPECT_EQ(arquivos(pasta), (QStringList{QStringLiteral("a_nfe.xml"), QStringLiteral("b_cte.xml"), QStringLiteral("c_quebrado.xml"),
                                            QStringLiteral("d_evento.xml"), QStringLiteral("e_cte_lancado.xml"), QStringLiteral("g_nfe_310.xml"),
                                            QStringLiteral("h_leia.txt")}));
}

TEST_F(RecebimentoXmlTest, AnImportThatSavedNothingIsNotMovedAndAFilterChoosesTheFiles)
{
    const QByteArray cte = test::documentoImportacao("cte_toma4_icms20.xml");
    recebimentoGrava(pasta.filePath(QStringLiteral("CTe") + RecebimentoChaveCTe + QStringLiteral(".xml")), cte);
    recebimentoGrava(em(pasta, "outro.xml"), test::documentoImportacao("nfe_tres_itens.xml"));
    const LotePasta lote = lePasta(conn(), 1, pasta.path(), RecebimentoChaveCTe);
    ASSERT_EQ(lote.documentos.size(), 1u);
    EXPECT_TRUE(lote.recusas.empty());
    // The window was closed without saving.
    const ResultadoLote r = importaLote(conn(), 1, pasta.path(), backup.path(), lote, [](const DocumentoPasta &) {});
    EXPECT_TRUE(r.importados.isEmpty());
    EXPECT_EQ(relatorioRecusas(r.recusas), QStringLiteral("CTe") + RecebimentoChaveCTe + QStringLiteral(".xml: documento não importado"));
    EXPECT_TRUE(arquivos(backup).isEmpty());
    EXPECT_EQ(arquivos(pasta).size(), 2);
    // A silent abort ends the batch.
    EXPECT_THROW(importaLote(conn(), 1, pasta.path(), backup.path(), lote, [](const DocumentoPasta &) { throw core::EAbort(); }), core::EAbort);
    EXPECT_THROW(lePasta(conn(), 1, em(pasta, "nao_existe")), core::Error);
}

TEST_F(RecebimentoXmlTest, MoveXmlRefusesNamesThatLeaveTheFolder)
{
    recebimentoGrava(em(pasta, "doc.xml"), "<a/>");
    const QString fora = QDir(backup.path()).filePath(QStringLiteral("../fora.xml"));
    EXPECT_FALSE(moveXml(pasta.path(), backup.path(), QStringLiteral("../doc.xml"), "<a/>"));
    EXPECT_FALSE(moveXml(pasta.path(), backup.path(), QStringLiteral("sub/doc.xml"), "<a/>"));
    EXPECT_FALSE(moveXml(pasta.path(), backup.path(), QStringLiteral("nao_existe.xml"), "<a/>"));
    EXPECT_FALSE(QFile::exists(fora));
    // The backup folder is created with its parents.
    const QString destino = QDir(backup.path()).filePath(QStringLiteral("ano/mes"));
    EXPECT_TRUE(moveXml(pasta.path(), destino, QStringLiteral("doc.xml"), "<a/>"));
    EXPECT_FALSE(QFile::exists(em(pasta, "doc.xml")));
    EXPECT_EQ(test::readFile(QDir(destino).filePath(QStringLiteral("doc.xml"))), QByteArray("<a/>"));
}

} // namespace

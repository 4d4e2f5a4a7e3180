#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"
#include "platform/core/Clock.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemoryDataSet.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/SpdComponents.h"
#include "platform/ui/DBGrid.h"
#include "entry_invoice/core/NotaEntradaAcoes.h"
#include "shell/KorvaCompras.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "tests/entry_invoice/AutoridadeTeste.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/OnModal.h"
#include "tests/xml_import/ImportacaoFixture.h"
#include "xml_import/windows/U_Dados_XML_Novo.h"
#include "xml_import/windows/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace korva;
using namespace korva::xml_import;

namespace {

// Runs `passo` on the detail window once it is the modal window (the import window stays modal under it until
// then); counts it in `vistas`.
void pontaNaDetalhe(std::function<void(entry_invoice::TF_Nota_Entrada_Detalhe_Novo *)> passo, int *vistas)
{
    auto tentativas = std::make_shared<int>(0);
    auto espera = std::make_shared<std::function<void()>>();
    *espera = [passo, tentativas, espera, vistas] {
        if (auto *d = qobject_cast<entry_invoice::TF_Nota_Entrada_Detalhe_Novo *>(QApplication::activeModalWidget())) {
            ++*vistas;
            passo(d);
            *espera = nullptr;
        } else if (++*tentativas < 1000)
            QTimer::singleShot(5, *espera);
        else
            *espera = nullptr;
    };
    QTimer::singleShot(0, *espera);
}

// The situation an imported invoice ends in: the detail window's automatic close ran after the save.
void esperaFechada(const QString &situacao)
{
    EXPECT_EQ(situacao, QStringLiteral("F"));
}

struct PontaItem
{
    QString material;
    double quantidade, valor, baseIcms, aliquotaIcms, valorIcms;
    QString cfop;
};
struct PontaTitulo
{
    QString numero;
    QDate vencimento;
    double valor;
};
struct PontaDocumento
{
    bool cte; // a CT-e from its file; an NF-e by key from the document manager
    const char *fixture;
    QString chave;
    QString numero;
    double fornecedor;
    double valorTotal;
    std::vector<PontaItem> itens;
    std::vector<PontaTitulo> titulos;
    QString categoria = QStringLiteral("7");
    // When the save ends otherwise than with the success message: the messages shown, and the save's error.
    QStringList avisos = {};
    QString erroGravacao = {};
};

// Supplier documents entering one after another through the entry-invoice list's "Dados XML" and the import
// window, offscreen, with the module loaded as the host loads it: the save hands each invoice over to the list's
// detail window, whose automatic close runs, and the detail window opens it. The NF-e 4.00 of two issuers are
// fetched from the document manager by key and confirmed at the stand-in authority. Company 1 (SC); issuers 701
// (PR) and 703 (PR) with their product codes mapped to materials; category 7 maps CFOP 5101 to 1101 and ICMS 000
// to 000.
class RecebimentoPontaAPontaTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { test::AutoridadeTeste::criaPki(); }
    static void TearDownTestSuite() { test::AutoridadeTeste::removePki(); }
    void exec(const QString &sql, const db::Params &p = {}) { conn().execute(sql, p); }
    db::Connection &conn() { return *m_db.connection; }

    void SetUp() override
    {
        m_db = test::freshDatabase();
        conn().session().setServerClockOverride(QDateTime(QDate(2026, 3, 20), QTime(10, 0)));
        test::cadastraEmpresaEEmitente(conn());
        // The list window shows (and so closes) the invoices of the companies the user may see.
        exec(QStringLiteral("INSERT INTO KORVA.PERMISSAO_EMPRESA_USUARIO (USUARIO, CODIGO_EMPRESA) VALUES (:U, 1)"),
             db::Params{}.set(QStringLiteral("U"), conn().user()));
        exec(QStringLiteral("UPDATE KORVA_VEN.ENTIDADE SET ATIVA = 1 WHERE ID_ENTIDADE = 50"));
        exec(QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, UF, SIMPLES_NACIONAL, ATIVA) "
                            "VALUES (51, 7, 'PALETES CAMPO LARGO LTDA', '33444555000172', 'PR', 0, 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, ID_ENTIDADE, NATUREZA_ESTABELECIMENTO) "
                            "VALUES (703, 'CAMPO LARGO', '33444555000172', 'PR', 51, '2')"));
        categoriaMapeada(7, "COMPRAS", 0, "5101", "1101", "000");
        exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, CODIGO_TIPO_TRIBUTACAO) VALUES ('000', 'TRIBUTADA', 1)"));
        // Items without IPI ("000") enter as 03; PIS/COFINS 07 (exempt) as 70.
        exec(QStringLiteral("INSERT INTO KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI (ID_DEPARA_ST_IPI, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_SITUACAO_IPI_DE, "
                            "CODIGO_SITUACAO_IPI_PARA) VALUES (901, 7, '000', '03')"));
        exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI, DESCRICAO, OPERACAO) VALUES ('03', 'ENTRADA NAO TRIBUTADA', 'E')"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.DEPARA_ST_PIS_COFINS (ID_DEPARA_ST_PIS_COFINS, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_ST_PIS_COFINS_DE, "
                            "CODIGO_ST_PIS_COFINS_PARA) VALUES (901, 7, '07', '70')"));
        exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS (CODIGO_SITUACAO_PIS_COFINS, DESCRICAO, OPERACAO) "
                            "VALUES ('70', 'SEM CREDITO', 'E')"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (10, 'CENTRAL', 1)"));
        // The document models the invoices take (the close refuses an invoice without one).
        exec(QStringLiteral("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO, ELETRONICO) VALUES (55, '55', 'NF-e', 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO, ELETRONICO) VALUES (57, '57', 'CT-e', 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('UN', 'UN')"));
        const struct
        {
            int seq;
            const char *codigo, *nome, *deFornecedor;
            int fornecedor;
        } materiais[] = {{1, "1001", "CAIXA 10KG", "CX-10", 701}, {2, "1002", "FITA 48", "FITA-48", 701}, {3, "1003", "SACO 5KG", "SACO-05", 701},
                         {4, "1004", "PALETE PBR", "PAL-01", 703}};
        for (const auto &m : materiais) {
            exec(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA, SITUACAO, "
                                "CODIGO_ALMOXARIFADO, APLICACAO_DIRETA) VALUES (:S, :C, :N, 'UN', 'D', 10, 0)"),
                 db::Params{}.set(QStringLiteral("S"), m.seq).set(QStringLiteral("C"), QString::fromLatin1(m.codigo)).set(QStringLiteral("N"), QString::fromLatin1(m.nome)));
            exec(QStringLiteral("INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_ALMOXARIFADO, CODIGO_MATERIAL) VALUES (10, :C)"),
                 db::Params{}.set(QStringLiteral("C"), QString::fromLatin1(m.codigo)));
            // The supplier's "UN" is the material's own unit.
            exec(QStringLiteral("INSERT INTO KORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO, UNIDADE_DEFAULT) "
                                "VALUES (:C, 'UN', 1, 1)"),
                 db::Params{}.set(QStringLiteral("C"), QString::fromLatin1(m.codigo)));
            exec(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL_FORNECEDOR (CODIGO_MATERIAL, CODIGO_FORNECEDOR, CODIGO_MATERIAL_FORNECEDOR) VALUES (:C, :F, :D)"),
                 db::Params{}
                     .set(QStringLiteral("C"), QString::fromLatin1(m.codigo))
                     .set(QStringLiteral("F"), m.fornecedor)
                     .set(QStringLiteral("D"), QString::fromLatin1(m.deFornecedor)));
        }
        if (conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CONFIG_KORVA")).toInt() == 0)
            exec(QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (ATIVA_LOG_AUDITORIA) VALUES (0)"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.ESTADO (UF, NOME, CODIGO_ORGAO_SEFAZ, FUSO_HORARIO) VALUES ('SC', 'SANTA CATARINA', 42, '-03:00')"));
        // The issuers' state: the close checks that the supplier's state is registered.
        exec(QStringLiteral("INSERT INTO KORVA_MAT.ESTADO (UF, NOME, CODIGO_ORGAO_SEFAZ, FUSO_HORARIO) VALUES ('PR', 'PARANA', 41, '-03:00')"));
        ASSERT_TRUE(gerenciador.listen());
        gerenciador.setCredenciais(QStringLiteral("importa"), QStringLiteral("s3nha"));
        exec(QStringLiteral("INSERT INTO KORVA_NFE.PARAMETROS (CODIGO_EMPRESA, XML_HOST, XML_PORTA, XML_GRUPO, XML_USUARIO, XML_SENHA, "
                            "EDOC_DELIMITADOR, IDENTIFICACAO_AMBIENTE_NFE) VALUES (1, '127.0.0.1', :P, 'G1', 'importa', 's3nha', '|', '1')"),
             db::Params{}.set(QStringLiteral("P"), int(gerenciador.porta())));
        ASSERT_TRUE(autoridade.inicia({"SC", "AN"}));
        dados();
        shell::load();
        ::DBSync(nullptr, &conn(), nullptr);
        conn().session().setEmpresa(1);
        ::Ex_F_Nota_Entrada_Novo(nullptr, false);
        lista = entry_invoice::F_Nota_Entrada_Novo;
        ASSERT_NE(lista, nullptr);
        ASSERT_NE(entry_invoice::F_Nota_Entrada_Detalhe_Novo, nullptr);
        // The list window's own "Dados XML".
        dialogo = qobject_cast<TF_Dados_XML_Novo *>(lista->F_Dados_XML_Novo);
        ASSERT_NE(dialogo, nullptr);
        dialogo->preparaEmpresa(1);
        dialogo->vAtivaModoDesenvolvedor = false;
    }
    void TearDown() override
    {
        ::LibExit();
        shell::unload();
        m_db = {};
    }
    // The suite's own registers, before the module loads.
    virtual void dados() {}
    // An entry category (freight or not) mapping one CFOP and one ICMS situation (to 000); the mappings' keys
    // (894 + the category) stay clear of the sequences the import's mapping memory draws from.
    void categoriaMapeada(int categoria, const char *descricao, int frete, const char *cfopDe, const char *cfopPara, const char *icmsDe)
    {
        const auto texto = [](const char *t) { return QString::fromLatin1(t); };
        exec(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, FRETE) VALUES (:C, :D, 1, :F)"),
             db::Params{}.set(QStringLiteral("C"), categoria).set(QStringLiteral("D"), texto(descricao)).set(QStringLiteral("F"), frete));
        const db::Params p = db::Params{}.set(QStringLiteral("I"), categoria + 894).set(QStringLiteral("C"), categoria);
        exec(QStringLiteral("INSERT INTO KORVA_MAT.DEPARA_NATUREZA_OPERACAO (ID_DEPARA_NATUREZA_OPERACAO, SEQUENCIAL_CATEGORIA_ENTRADA, "
                            "CODIGO_NATUREZA_OPERACAO_DE, CODIGO_NATUREZA_OPERACAO_PARA) VALUES (:I, :C, :DE, :PARA)"),
             db::Params(p).set(QStringLiteral("DE"), texto(cfopDe)).set(QStringLiteral("PARA"), texto(cfopPara)));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA (ID_DEPARA_ST, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_ST_DE, CODIGO_ST_PARA) "
                            "VALUES (:I, :C, :DE, '000')"),
             db::Params(p).set(QStringLiteral("DE"), texto(icmsDe)));
    }

    // The document through the dialog: the import window gets the entry date and the category as the user
    // types them, builds its grid from the category and saves.
    // `mapeia` completes the grid the category built, before the save.
    void importa(const PontaDocumento &d, std::function<void(TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo &)> mapeia = {})
    {
        if (d.cte) {
            dialogo->RGPTIPO->button(1)->click();
            dialogo->RGTipoImportacao->button(0)->click();
            dialogo->edt_ChaveAcesso->setText(QStringLiteral(KORVA_XML_IMPORT_FIXTURES "/") + QString::fromLatin1(d.fixture));
        } else {
            gerenciador.adicionaXml(d.chave, test::documentoImportacao(d.fixture));
            standins::DocumentoAutoridade doc;
            doc.chave = d.chave;
            doc.destinatario = cnpjEmpresa;
            autoridade.sefaz.carregar({doc});
            dialogo->RGPTIPO->button(0)->click();
            dialogo->edt_ChaveAcesso->setText(d.chave);
        }
        core::DialogScript dialogos([](const QString &t) { ADD_FAILURE() << "unexpected: " << t.toStdString(); });
        if (d.avisos.isEmpty())
            dialogos.answer(core::IDOK, QStringLiteral("Documento %1 - Dados Importados com sucesso.").arg(d.numero));
        for (const QString &aviso : d.avisos)
            dialogos.answer(core::IDOK, aviso);
        int vistos = 0, detalhes = 0;
        test::onModal(
            [&](QWidget *w) {
                auto *janela = qobject_cast<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo *>(w);
                ASSERT_NE(janela, nullptr);
                janela->servicosGravacao.componenteNFe = [this](int) {
                    return autoridade.componente<fiscal::TspdNFe>(cnpjEmpresa, QStringLiteral("SC"));
                };
                // The detail window opens the new invoice for change once it is closed.
                pontaNaDetalhe(
                    [this](entry_invoice::TF_Nota_Entrada_Detalhe_Novo *detalhe) {
                        EXPECT_EQ(detalhe->b_conferir_nota->text(), QStringLiteral("&Reabrir Nota"));
                        chaveEntregue = detalhe->SequenceNotaEntradaImportacao;
                        detalhe->done(0);
                    },
                    &detalhes);
                janela->edt_Data->setText(QStringLiteral("10/03/2026"));
                janela->edt_CategoriaEntrada->setText(d.categoria);
                janela->edt_CategoriaEntradaExit();
                if (mapeia)
                    mapeia(*janela);
                EXPECT_EQ(janela->Modelo.RxMemoryData.RecordCount(), int(d.itens.size()));
                try {
                    janela->B_GravaClick();
                    EXPECT_EQ(d.erroGravacao, QString());
                } catch (const std::exception &e) {
                    EXPECT_EQ(QString::fromUtf8(e.what()), d.erroGravacao) << "save refused";
                }
                if (janela->isVisible())
                    janela->close();
            },
            &vistos);
        dialogo->B_ImportaClick();
        EXPECT_EQ(vistos, 1);
        // An error after the save leaves the window open on the closed invoice: the detail window does not open it.
        EXPECT_EQ(detalhes, d.erroGravacao.isEmpty() ? 1 : 0);
        EXPECT_EQ(dialogos.pending(), 0);
    }
    void confere(const PontaDocumento &d)
    {
        SCOPED_TRACE(d.fixture);
        const db::ResultSet n = conn().query(QStringLiteral("SELECT SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_FORNECEDOR, VALOR_TOTAL, SITUACAO "
                                                            "FROM KORVA_MAT.NOTA_ENTRADA WHERE CHAVE_ACESSO_NFE = :K"),
                                             db::Params{}.set(QStringLiteral("K"), d.chave));
        ASSERT_EQ(n.rowCount(), 1);
        EXPECT_EQ(n.value(0, 1).toString(), d.numero);
        EXPECT_DOUBLE_EQ(n.value(0, 2).toDouble(), d.fornecedor);
        EXPECT_DOUBLE_EQ(n.value(0, 3).toDouble(), d.valorTotal);
        esperaFechada(n.value(0, 4).toString());
        const QVariant seq = n.value(0, 0);
        const db::ResultSet itens = conn().query(QStringLiteral("SELECT CODIGO_MATERIAL, QUANTIDADE, VALOR_MERCADORIA, CODIGO_NATUREZA_OPERACAO, "
                                                                "SITUACAO_TRIBUTARIA_ICMS, BASE_CALCULO_ICMS, ALIQUOTA_ICMS_NFE, VALOR_ICMS_NFE, "
                                                                "SITUACAO_TRIBUTARIA_IPI, SITUACAO_TRIBUTARIA_PIS, SITUACAO_TRIBUTARIA_COFINS "
                                                                "FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S ORDER BY CODIGO_MATERIAL"),
                                                 db::Params{}.set(QStringLiteral("S"), seq));
        ASSERT_EQ(itens.rowCount(), int(d.itens.size()));
        for (int i = 0; i < itens.rowCount(); ++i) {
            const PontaItem &e = d.itens[size_t(i)];
            EXPECT_EQ(itens.value(i, 0).toString(), e.material);
            EXPECT_DOUBLE_EQ(itens.value(i, 1).toDouble(), e.quantidade);
            EXPECT_DOUBLE_EQ(itens.value(i, 2).toDouble(), e.valor);
            EXPECT_EQ(itens.value(i, 3).toString(), e.cfop);
            // The ICMS as the document gives it, the situations as the category maps them.
            EXPECT_EQ(itens.value(i, 4).toString(), QStringLiteral("000"));
            EXPECT_DOUBLE_EQ(itens.value(i, 5).toDouble(), e.baseIcms);
            EXPECT_DOUBLE_EQ(itens.value(i, 6).toDouble(), e.aliquotaIcms);
            EXPECT_DOUBLE_EQ(itens.value(i, 7).toDouble(), e.valorIcms);
            // IPI 03: the first import stores the category's (or the freight parameter's) "03", a later one the
            // remembered "003"; compared as a number.
            EXPECT_EQ(itens.value(i, 8).toString().toInt(), 3) << itens.value(i, 8).toString().toStdString();
            EXPECT_EQ(itens.value(i, 9).toString(), QStringLiteral("70"));
            EXPECT_EQ(itens.value(i, 10).toString(), QStringLiteral("70"));
        }
        const db::ResultSet t = conn().query(QStringLiteral("SELECT NUMERO_TITULO, DATA_VENCIMENTO, VALOR, CODIGO_FORNECEDOR FROM KORVA_FIN.TITULO_PAGAR "
                                                            "WHERE SEQUENCIAL_NOTA_ENTRADA = :S ORDER BY DATA_VENCIMENTO"),
                                             db::Params{}.set(QStringLiteral("S"), seq));
        ASSERT_EQ(t.rowCount(), int(d.titulos.size()));
        for (int i = 0; i < t.rowCount(); ++i) {
            const PontaTitulo &e = d.titulos[size_t(i)];
            EXPECT_EQ(t.value(i, 0).toString(), e.numero);
            EXPECT_EQ(t.value(i, 1).toDate(), e.vencimento);
            EXPECT_DOUBLE_EQ(t.value(i, 2).toDouble(), e.valor);
            EXPECT_DOUBLE_EQ(t.value(i, 3).toDouble(), d.fornecedor);
        }
    }

    core::ScopedClock relogio{[] { return QDateTime(QDate(2026, 3, 20), QTime(10, 0)); }};
    test::FreshDatabase m_db;
    test::AutoridadeTeste autoridade;
    standins::GerenciadorDocumentosStandin gerenciador;
    entry_invoice::TF_Nota_Entrada_Novo *lista = nullptr;
    TF_Dados_XML_Novo *dialogo = nullptr;
    double chaveEntregue = 0; // the key the detail window held when it opened the new invoice
    QString cnpjEmpresa = QStringLiteral("11222333000181"); // company 1's, as its register holds it
};

TEST_F(RecebimentoPontaAPontaTest, NFeOfTwoIssuersBecomeEntryInvoicesWithTheirItemsAndTitles)
{
    // nfe_tres_itens: 100 x 4.50, 30 x 5.00 and 1000 x 0.30 at 12 % ICMS; 907.50 in three instalments of 302.50.
    // nfe_outro_emitente: 20 x 12.50 = 250.00 at 12 %; one instalment of 250.00.
    const PontaDocumento documentos[] = {
        {false,
         "nfe_tres_itens.xml",
         QStringLiteral("41260311444777000161550010000045671000045670"),
         QStringLiteral("4567"),
         701,
         907.50,
         {{QStringLiteral("1001"), 100, 450.00, 450.00, 12, 54.00, QStringLiteral("1101")},
          {QStringLiteral("1002"), 30, 150.00, 150.00, 12, 18.00, QStringLiteral("1101")},
          {QStringLiteral("1003"), 1000, 300.00, 300.00, 12, 36.00, QStringLiteral("1101")}},
         {{QStringLiteral("4567-1"), QDate(2026, 4, 5), 302.50},
          {QStringLiteral("4567-2"), QDate(2026, 5, 5), 302.50},
          {QStringLiteral("4567-3"), QDate(2026, 6, 5), 302.50}}},
        {false,
         "nfe_outro_emitente.xml",
         QStringLiteral("41260333444555000172550010000012341000012340"),
         QStringLiteral("1234"),
         703,
         250.00,
         {{QStringLiteral("1004"), 20, 250.00, 250.00, 12, 30.00, QStringLiteral("1101")}},
         {{QStringLiteral("1234-1"), QDate(2026, 4, 15), 250.00}}},
    };
    for (const PontaDocumento &d : documentos) {
        SCOPED_TRACE(d.fixture);
        importa(d);
    }
    for (const PontaDocumento &d : documentos)
        confere(d);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA")).toInt(), 2);
    // Each NF-e confirmed once and recorded.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_NFE.HISTORICO_MANIFESTO WHERE EVENTO = '1'")).toInt(), 2);
}

TEST_F(RecebimentoPontaAPontaTest, NFeMappedPartlyFromMemoryAndPartlyInTheGridIsWrittenClosedWithItsTitles)
{
    // The supplier's FITA-48 was never mapped: the clerk chooses material 1002 in the grid's look-up (F3 in its
    // "Material" code cell); CX-10 and SACO-05 come mapped from the memory.
    exec(QStringLiteral("DELETE FROM KORVA_MAT.MATERIAL_FORNECEDOR WHERE CODIGO_MATERIAL_FORNECEDOR = 'FITA-48'"));
    const PontaDocumento d{false,
                           "nfe_tres_itens.xml",
                           QStringLiteral("41260311444777000161550010000045671000045670"),
                           QStringLiteral("4567"),
                           701,
                           907.50,
                           {{QStringLiteral("1001"), 100, 450.00, 450.00, 12, 54.00, QStringLiteral("1101")},
                            {QStringLiteral("1002"), 30, 150.00, 150.00, 12, 18.00, QStringLiteral("1101")},
                            {QStringLiteral("1003"), 1000, 300.00, 300.00, 12, 36.00, QStringLiteral("1101")}},
                           {{QStringLiteral("4567-1"), QDate(2026, 4, 5), 302.50},
                            {QStringLiteral("4567-2"), QDate(2026, 5, 5), 302.50},
                            {QStringLiteral("4567-3"), QDate(2026, 6, 5), 302.50}}};
    QStringList listados;
    int pesquisas = 0;
    importa(d, [&](TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo &janela) {
        auto &t = janela.Modelo.RxMemoryData;
        const auto para = [&](const char *de) {
            EXPECT_TRUE(t.Locate(QStringLiteral("ProdutoDe"), QString::fromLatin1(de)));
            return t.FieldByName(QStringLiteral("ProdutoPara")).Value().toString();
        };
        EXPECT_EQ(para("CX-10"), QStringLiteral("1001"));
        EXPECT_EQ(para("SACO-05"), QStringLiteral("1003"));
        EXPECT_EQ(para("FITA-48"), QString());
        ui::DBGrid &g = *janela.cxGrid1DBBandedTableView1;
        int coluna = -1;
        for (int c = 0; c < g.ColumnCount(); ++c)
            if (g.Columns(c).FieldName == QLatin1String("ProdutoPara"))
                coluna = c;
        ASSERT_GE(coluna, 0);
        g.setFocus();
        g.setCurrentIndex(g.model()->index(g.RowOfRecord(t.RecNo() - 1), coluna));
        test::escolhePesquisa(QStringLiteral("1002"), &listados, &pesquisas);
        QTest::keyClick(&g, Qt::Key_F3);
        EXPECT_EQ(para("FITA-48"), QStringLiteral("1002"));
        EXPECT_EQ(t.FieldByName(QStringLiteral("DescricaoProdutoPara")).Value().toString(), QStringLiteral("FITA 48"));
    });
    EXPECT_EQ(pesquisas, 1);
    EXPECT_TRUE(listados.contains(QStringLiteral("1002")));
    confere(d);
    // The detail window had the new invoice's key handed over by the save.
    const double nota = conn().scalar(QStringLiteral("SELECT SEQUENCIAL_NOTA_ENTRADA FROM KORVA_MAT.NOTA_ENTRADA")).toDouble();
    EXPECT_EQ(chaveEntregue, nota);
    // The choice is remembered for the supplier's next document.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT CODIGO_MATERIAL FROM KORVA_MAT.MATERIAL_FORNECEDOR WHERE CODIGO_FORNECEDOR = 701 "
                                           "AND CODIGO_MATERIAL_FORNECEDOR = 'FITA-48'"))
                  .toString(),
              QStringLiteral("1002"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_NFE.HISTORICO_MANIFESTO WHERE EVENTO = '1'")).toInt(), 1);
    EXPECT_FALSE(entry_invoice::vNotaImportadaXML);
}

// The registers' keys stay clear of the sequences the import's mapping memory draws from.
// The carrier 704 (SC) with its freight rule: 60 % at 30 days and 40 % at 60 days from the issue; category 8
// is a freight category whose "FRETE" parameter maps the CT-e to material 9001 and which maps CFOP 6352 to 1352 (a carrier of the company's state)
// and the CT-e's ICMS 00 to 000.
class RecebimentoPontaAPontaCTeTest : public RecebimentoPontaAPontaTest
{
protected:
    void dados() override
    {
        exec(QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, UF, SIMPLES_NACIONAL, ATIVA) "
                            "VALUES (52, 8, 'TRANSPORTES SERRA GERAL LTDA', '55333666000153', 'SC', 0, 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, ID_ENTIDADE, NATUREZA_ESTABELECIMENTO) "
                            "VALUES (704, 'SERRA GERAL', '55333666000153', 'SC', 52, '2')"));
        exec(QStringLiteral("INSERT INTO KORVA_VEN.TRANSP_PARAMETROS_REGRAS (ID_TRANSP_PARAMETROS_REGRAS, DESCRICAO, CRITERIO_APROVACAO_PARCELAS) "
                            "VALUES (1, '30/60', 'T')"));
        const struct
        {
            int numero, percentual, dias;
        } parcelas[] = {{1, 60, 30}, {2, 40, 60}};
        for (const auto &p : parcelas)
            exec(QStringLiteral("INSERT INTO KORVA_VEN.TRANSP_PARAMETROS_PARCELAS (ID_TRANSP_PARAMETROS_PARCELAS, ID_TRANSP_PARAMETROS_REGRAS, NUMERO, "
                                "PERCENTUAL, DIAS_VENCIMENTO) VALUES (:N, 1, :N, :P, :D)"),
                 db::Params{}.set(QStringLiteral("N"), p.numero).set(QStringLiteral("P"), p.percentual).set(QStringLiteral("D"), p.dias));
        exec(QStringLiteral("INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, ID_ENTIDADE, RAZAO_SOCIAL, ID_TRANSP_PARAMETROS_REGRAS) "
                            "VALUES (1, 52, 'TRANSPORTES SERRA GERAL LTDA', 1)"));
        exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET UTILIZA_FECHAMENTO_FIN_FRETE = 1"));
        // The service's start and end towns by their IBGE codes.
        exec(QStringLiteral("INSERT INTO KORVA_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) VALUES (31, 'CURITIBA', 'PR', 4106902)"));
        exec(QStringLiteral("INSERT INTO KORVA_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) VALUES (32, 'FLORIANOPOLIS', 'SC', 4205407)"));
        categoriaMapeada(8, "FRETES", 1, "6352", "1352", "00");
        exec(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA, SITUACAO, "
                            "CODIGO_ALMOXARIFADO, APLICACAO_DIRETA) VALUES (9, '9001', 'FRETE', 'UN', 'D', 10, 0)"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_ALMOXARIFADO, CODIGO_MATERIAL) VALUES (10, '9001')"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO, UNIDADE_DEFAULT) "
                            "VALUES ('9001', 'UN', 1, 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.PARAMETRO_IMPORT_XML_CTE (ID_PARAMETRO_IMPORT_XML_CTE, SEQUENCIAL_CATEGORIA_ENTRADA, MATERIAL_DESCRICAO_DE, "
                            "CODIGO_MATERIAL, UNIDADE_MEDIDA, CST_ICMS, ALIQUOTA_ICMS, CST_IPI, ALIQUOTA_IPI, CST_PIS_COFINS, ALIQUOTA_PIS, ALIQUOTA_COFINS) "
                            "VALUES (901, 8, 'FRETE', '9001', 'UN', '000', 12, '03', 0, '70', 0, 0)"));
    }
};

TEST_F(RecebimentoPontaAPontaCTeTest, CTeOfLayouts400And300BecomeClosedFreightInvoicesWithTheCarriersInstalments)
{
    // cte400: 250.00 at 12 % ICMS, issued 08/03 -> 150.00 on 07/04 and 100.00 on 07/05.
    // cte300: 123.45 at 12 %, issued 09/03 -> 74.07 on 08/04 and 49.38 on 08/05 (together 123.45).
    // The freight row mapped by the parameter takes the parameter's rate and no ICMS value of the document;
    // the item's ICMS base is the invoice total.
    const PontaDocumento documentos[] = {
        {true,
         "cte400_frete_sem_nfe.xml",
         QStringLiteral("42260355333666000153570010000009011000009012"),
         QStringLiteral("901"),
         704,
         250.00,
         {{QStringLiteral("9001"), 1, 250.00, 250.00, 12, 0, QStringLiteral("1352")}},
         {{QStringLiteral("901-1"), QDate(2026, 4, 7), 150.00}, {QStringLiteral("901-2"), QDate(2026, 5, 7), 100.00}},
         QStringLiteral("8")},
        {true,
         "cte300_frete_sem_nfe.xml",
         QStringLiteral("42260355333666000153570010000009021000009028"),
         QStringLiteral("902"),
         704,
         123.45,
         {{QStringLiteral("9001"), 1, 123.45, 123.45, 12, 0, QStringLiteral("1352")}},
         {{QStringLiteral("902-1"), QDate(2026, 4, 8), 74.07}, {QStringLiteral("902-2"), QDate(2026, 5, 8), 49.38}},
         QStringLiteral("8")},
    };
    for (const PontaDocumento &d : documentos) {
        SCOPED_TRACE(d.fixture);
        importa(d);
    }
    for (const PontaDocumento &d : documentos)
        confere(d);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA")).toInt(), 2);
    // Both from Curitiba to Florianópolis.
    const db::ResultSet fretes = conn().query(QStringLiteral("SELECT ORIGEM_FRETE, DESTINO_FRETE FROM KORVA_MAT.NOTA_ENTRADA"));
    for (int i = 0; i < fretes.rowCount(); ++i) {
        EXPECT_EQ(fretes.value(i, 0).toInt(), 31);
        EXPECT_EQ(fretes.value(i, 1).toInt(), 32);
    }
    // A CT-e is not confirmed.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_NFE.HISTORICO_MANIFESTO")).toInt(), 0);
}

// An NF-e and a CT-e whose issuers' states ask for the technician's hash carry it as the layouts define it: 20
// octets, 28 characters of Base64 (the value of the corpus' NF-e "every tag" sample). Both are imported and
// closed, the NF-e confirmed, with the values of the same documents without the hash.
TEST_F(RecebimentoPontaAPontaCTeTest, NFeAndCTeCarryingTheTechniciansHashOfTwentyOctetsAreImportedAndClosed)
{
    const PontaDocumento documentos[] = {
        {false,
         "nfe_responsavel_tecnico.xml",
         QStringLiteral("41260333444555000172550010000012341000012340"),
         QStringLiteral("1234"),
         703,
         250.00,
         {{QStringLiteral("1004"), 20, 250.00, 250.00, 12, 30.00, QStringLiteral("1101")}},
         {{QStringLiteral("1234-1"), QDate(2026, 4, 15), 250.00}}},
        {true,
         "cte400_responsavel_tecnico.xml",
         QStringLiteral("42260355333666000153570010000009011000009012"),
         QStringLiteral("901"),
         704,
         250.00,
         {{QStringLiteral("9001"), 1, 250.00, 250.00, 12, 0, QStringLiteral("1352")}},
         {{QStringLiteral("901-1"), QDate(2026, 4, 7), 150.00}, {QStringLiteral("901-2"), QDate(2026, 5, 7), 100.00}},
         QStringLiteral("8")},
    };
    for (const PontaDocumento &d : documentos) {
        SCOPED_TRACE(d.fixture);
        importa(d);
    }
    for (const PontaDocumento &d : documentos)
        confere(d);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_NFE.HISTORICO_MANIFESTO WHERE EVENTO = '1'")).toInt(), 1);
    // The XML kept with each invoice is the document with its hash.
    const db::ResultSet xmls = conn().query(QStringLiteral("SELECT ARQUIVO_XML FROM KORVA_MAT.NOTA_ENTRADA"));
    ASSERT_EQ(xmls.rowCount(), 2);
    for (int i = 0; i < xmls.rowCount(); ++i)
        EXPECT_TRUE(xmls.value(i, 0).toString().contains(QStringLiteral("<hashCSRT>oBbYbxIbKXRZhoJ2zEzYy458+YU=</hashCSRT>")));
}

} // namespace

namespace {

// A carrier's rule "T" (the default criterion) whose percentages come short of the whole: 30 % at 30, 60 and 90
// days. Confirming the category gives titles that come to the total (the last takes the missing 10 %), so the
// save accepts them and the invoice is closed with them.
TEST_F(RecebimentoPontaAPontaCTeTest, CTeUnderACarrierRuleShortOfTheWholeIsImportedWithTheRemainderInTheLastInstalment)
{
    exec(QStringLiteral("UPDATE KORVA_VEN.TRANSP_PARAMETROS_PARCELAS SET PERCENTUAL = 30"));
    exec(QStringLiteral("INSERT INTO KORVA_VEN.TRANSP_PARAMETROS_PARCELAS (ID_TRANSP_PARAMETROS_PARCELAS, ID_TRANSP_PARAMETROS_REGRAS, NUMERO, "
                        "PERCENTUAL, DIAS_VENCIMENTO) VALUES (3, 1, 3, 30, 90)"));
    // cte400: 250.00 issued 08/03 -> 75.00 on 07/04, 75.00 on 07/05 and 100.00 on 06/06.
    const PontaDocumento d{true,
                           "cte400_frete_sem_nfe.xml",
                           QStringLiteral("42260355333666000153570010000009011000009012"),
                           QStringLiteral("901"),
                           704,
                           250.00,
                           {{QStringLiteral("9001"), 1, 250.00, 250.00, 12, 0, QStringLiteral("1352")}},
                           {{QStringLiteral("901-1"), QDate(2026, 4, 7), 75.00},
                            {QStringLiteral("901-2"), QDate(2026, 5, 7), 75.00},
                            {QStringLiteral("901-3"), QDate(2026, 6, 6), 100.00}},
                           QStringLiteral("8")};
    importa(d, [](TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo &janela) {
        // The window's titles grid, locked under the rule, before the save.
        EXPECT_FALSE(janela.sbInserirTitulo->isEnabled());
        dataset::MemoryDataSet &t = janela.Modelo.RxMTitulos;
        ASSERT_EQ(t.RecordCount(), 3);
        t.First();
        EXPECT_EQ(t.FieldByName(QStringLiteral("Aprovado")).Value().toInt(), 1);
        EXPECT_EQ(t.FieldByName(QStringLiteral("Sequencial")).Value().toInt(), 0);
        EXPECT_EQ(t.FieldByName(QStringLiteral("RazaoSocial")).Value().toString(), QStringLiteral("TRANSPORTES SERRA GERAL LTDA"));
    });
    confere(d);
}

} // namespace

namespace {

// A plant, a supplier and a carrier registered under CNPJs whose first 12 characters hold letters (the plant's
// 12ABC34501DE35 is the example the tax authority published with the rule), and their documents: the NF-e
// nfe_alfanumerica (issuer 9XK2MPQR000102, supplier 703) and the CT-e cte400_alfanumerico (carrier
// 55SG3666AB0190, supplier 704), whose keys carry the issuers' CNPJs. The check digits, each letter worth its
// code minus 48:
//   9XK2MPQR0001: 9x5 + 40x4 + 27x3 + 2x2 + 29x9 + 32x8 + 33x7 + 34x6 + 0 + 0 + 0 + 1x2 = 1244 = 113 x 11 + 1 -> 0;
//                 then 9x6 + 40x5 + 27x4 + 2x3 + 29x2 + 32x9 + 33x8 + 34x7 + 0 + 0 + 0 + 1x3 + 0x2 = 1219 = 110 x 11 + 9 -> 2
//   key 4126039XK2MPQR00010255001000001234100001234: weighted sum 1486 = 135 x 11 + 1 -> 0
class RecebimentoAlfanumericoTest : public RecebimentoPontaAPontaCTeTest
{
protected:
    void dados() override
    {
        RecebimentoPontaAPontaCTeTest::dados();
        cnpjEmpresa = QStringLiteral("12ABC34501DE35");
        exec(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET CGC = '12ABC34501DE35' WHERE CODIGO_EMPRESA = 1"));
        exec(QStringLiteral("UPDATE KORVA_VEN.ENTIDADE SET CPF_CNPJ = '9XK2MPQR000102' WHERE ID_ENTIDADE = 51"));
        exec(QStringLiteral("UPDATE KORVA_MAT.FORNECEDOR SET CGC = '9XK2MPQR000102' WHERE CODIGO_FORNECEDOR = 703"));
        exec(QStringLiteral("UPDATE KORVA_VEN.ENTIDADE SET CPF_CNPJ = '55SG3666AB0190' WHERE ID_ENTIDADE = 52"));
        exec(QStringLiteral("UPDATE KORVA_MAT.FORNECEDOR SET CGC = '55SG3666AB0190' WHERE CODIGO_FORNECEDOR = 704"));
    }
};

TEST_F(RecebimentoAlfanumericoTest, NFeAndCTeWithLettersInTheirPartiesAndKeysAreImportedAndClosed)
{
    // nfe_alfanumerica: 20 x 12.50 = 250.00 at 12 %; one instalment of 250.00 (as nfe_outro_emitente).
    // cte400_alfanumerico: 250.00 issued 08/03 -> 150.00 on 07/04 and 100.00 on 07/05 (as cte400_frete_sem_nfe).
    const PontaDocumento documentos[] = {
        {false,
         "nfe_alfanumerica.xml",
         QStringLiteral("4126039XK2MPQR000102550010000012341000012340"),
         QStringLiteral("1234"),
         703,
         250.00,
         {{QStringLiteral("1004"), 20, 250.00, 250.00, 12, 30.00, QStringLiteral("1101")}},
         {{QStringLiteral("1234-1"), QDate(2026, 4, 15), 250.00}},
         QStringLiteral("7"),
         // The confirmation leaves the kit naming the plant's CNPJ and the key with their letters; the NF-e event
         // schemas of the tree (nfe_evento_mde) still type them as 14 and 44 digits, and the stand-in authority,
         // which follows them, refuses the whole batch (225, no event answered): the invoice is in and closed, and
         // the clerk reads the batch's reason.
         {QStringLiteral("Chave de Acesso 4126039XK2MPQR000102550010000012341000012340 não pode ser manifestada pelo seguinte motivo: "
                         "Rejeicao: Falha no Schema XML do lote de eventos!")},
         QStringLiteral("Nota 1234 gravada, mas: a confirmação da operação não foi registrada.")},
        {true,
         "cte400_alfanumerico.xml",
         QStringLiteral("42260355SG3666AB0190570010000009011000009014"),
         QStringLiteral("901"),
         704,
         250.00,
         {{QStringLiteral("9001"), 1, 250.00, 250.00, 12, 0, QStringLiteral("1352")}},
         {{QStringLiteral("901-1"), QDate(2026, 4, 7), 150.00}, {QStringLiteral("901-2"), QDate(2026, 5, 7), 100.00}},
         QStringLiteral("8")},
    };
    for (const PontaDocumento &d : documentos) {
        SCOPED_TRACE(d.fixture);
        importa(d);
    }
    for (const PontaDocumento &d : documentos)
        confere(d);
    // The recipient's confirmation as it reached the authority.
    QByteArray confirmacao;
    for (const auto &r : autoridade.sefaz.requisicoes())
        if (r.body.contains("<tpEvento>210200</tpEvento>"))
            confirmacao = r.body;
    EXPECT_TRUE(confirmacao.contains("<CNPJ>12ABC34501DE35</CNPJ>")) << confirmacao.constData();
    EXPECT_TRUE(confirmacao.contains("<chNFe>4126039XK2MPQR000102550010000012341000012340</chNFe>")) << confirmacao.constData();
    // The keys as the documents carry them, letters and all.
    const db::ResultSet chaves = conn().query(QStringLiteral("SELECT CHAVE_ACESSO_NFE FROM KORVA_MAT.NOTA_ENTRADA ORDER BY CHAVE_ACESSO_NFE"));
    ASSERT_EQ(chaves.rowCount(), 2);
    EXPECT_EQ(chaves.value(0, 0).toString(), documentos[0].chave);
    EXPECT_EQ(chaves.value(1, 0).toString(), documentos[1].chave);
}

} // namespace

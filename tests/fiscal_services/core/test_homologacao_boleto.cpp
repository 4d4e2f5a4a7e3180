#include "tests/fiscal_services/GeracaoBoletoFixture.h"
#include "tests/fiscal_services/ImagemTeste.h"
#include "tests/support/OnModal.h"

#include "fiscal_services/core/FaixaNossoNumero.h"
#include "fiscal_services/core/HomologacaoBoleto.h"
#include "fiscal_services/windows/U_EdocImpressaoBoleto.h"
#include "fiscal_services/windows/U_MensagemNossoNumero.h"
#include "fiscal_services/windows/U_Rel_DivergenciaHomologacao.h"
#include "forms/reports/U_Preview.h"
#include "globals/U_Controles.h"
#include "globals/U_Datamodule_Library.h"
#include "platform/dataset/Query.h"
#include "platform/core/Clock.h"
#include "platform/reports/Report.h"
#include "platform/reports/ReportPreview.h"
#include "tests/support/WindowCheck.h"

#include <QImage>
#include <QLabel>
#include <QToolButton>

#include <optional>

using namespace korva;
using namespace korva::fiscal_services;
using namespace korva::test;

namespace {

// A title's boleto settings as the check reads them: a few columns set, the rest empty.
DadosHomologacao dados()
{
    DadosHomologacao d;
    d.titulo = {{QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 201.0},
                {QStringLiteral("ID_ESPECIE_COBRANCA"), 3.0},
                {QStringLiteral("NUMERO_DOCUMENTO_BOLETO"), QStringLiteral("N")},
                {QStringLiteral("NOME_CEDENTE"), QStringLiteral("FRIGORIFICO BOA CARNE LTDA")},
                {QStringLiteral("MULTA"), 2.5},
                {QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT"), 50.0},
                {QStringLiteral("SEQ_CONTA_CORRESPONDENTE"), QVariant()},
                {QStringLiteral("NOSSO_NUMERO_FIM"), 100.0}};
    d.parametros = {{QStringLiteral("DESCONTO_ABATIMENTO_BOLETO"), 1}};
    d.parametrosFinanceiro = {{QStringLiteral("IMPRIME_COMPROVANTE_ENTREGA"), 0}};
    d.V_ObservacaoBoleto = QStringLiteral("Obs");
    d.V_PostoAgencia = QStringLiteral("02");
    d.V_DadosAgenciaBoleto = QStringLiteral("1234|5||||");
    return d;
}

// The key of dados(), position by position from the key's layout (1-based positions).
QString chaveEsperada()
{
    QStringList v(58);
    v[1 - 1] = QStringLiteral("N");
    v[12 - 1] = QStringLiteral("FRIGORIFICO BOA CARNE LTDA");
    v[25 - 1] = QStringLiteral("50");
    v[29 - 1] = QStringLiteral("2,5");
    v[42 - 1] = QStringLiteral("0");
    v[43 - 1] = QStringLiteral("Obs");
    v[44 - 1] = QStringLiteral("02");
    v[47 - 1] = QStringLiteral("1234");
    v[48 - 1] = QStringLiteral("5");
    v[53 - 1] = QStringLiteral("1");
    v[55 - 1] = QStringLiteral("100");
    return v.join(QLatin1Char('|'));
}

class Homologacao : public GeracaoBoletoFixture
{
protected:
    int divergencias() { return contagem(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO")); }
    QString usuario() { return c->scalar(QStringLiteral("SELECT TRIM(USER) FROM DUAL")).toString(); }
};

TEST(ChaveHomologacao, FiftyEightValuesInTheLayoutsOrder)
{
    ASSERT_EQ(CamposChaveHomologacao().size(), 58);
    EXPECT_EQ(CamposChaveHomologacao().first(), QStringLiteral("Número Documento"));
    EXPECT_EQ(CamposChaveHomologacao().at(46), QStringLiteral("Agencia Default"));
    EXPECT_EQ(CamposChaveHomologacao().last(), QStringLiteral("Exibir Aviso de Término da Faixa"));
    const QString chave = ChaveHomologacaoBoleto(dados());
    EXPECT_EQ(chave.count(QLatin1Char('|')), 57);
    EXPECT_EQ(chave, chaveEsperada());
}

// Under homologation every rendered boleto refreshes the key (scrambled, restorable), leaves a history row
// and warns; once homologated, changed fields are recorded one by one (letter case counts), and a value
// holding "|" or an empty stored key is a change in the number of values.
TEST_F(Homologacao, RefreshWhileBeingHomologatedThenDivergencesFieldByField)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIN.HOMOLOGACAO_BOLETO (ID_HOMOLOGACAO_BOLETO, ID_ESPECIE_COBRANCA, SEQUENCIAL_CONTA_CORRENTE) VALUES (1, 3, 50)"));
    clearMessages();
    VerificaChaveHomologacaoBoleto(*c, dados());
    EXPECT_EQ(messages(), QStringList{QStringLiteral("warning:ATENÇÃO! Conta Corrente em Homologação!")});
    EXPECT_EQ(dialogs->shown().at(0).caption, QStringLiteral(".:: Advertência ::."));
    const db::ResultSet h = c->query(QStringLiteral("SELECT HOMOLOGADO, CHAVE_BOLETO, VERSAO_CHAVE_BOLETO, USUARIO_CHAVE_BOLETO FROM KORVA_FIN.HOMOLOGACAO_BOLETO"));
    EXPECT_EQ(h.value(0, 0).toString(), QStringLiteral("0"));
    const QString guardada = h.value(0, 1).toString();
    EXPECT_FALSE(guardada.contains(QStringLiteral("FRIGORIFICO")));
    EXPECT_EQ(globals::EmbaralhaTexto(QStringLiteral("D"), guardada, QString()), chaveEsperada());
    EXPECT_EQ(h.value(0, 2).toInt(), 1);
    EXPECT_EQ(h.value(0, 3).toString(), usuario());
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.HISTORICO_HOMOLOGACAO WHERE TIPO = 'B' AND SEQUENCIAL_TITULO_RECEBER = 201 "
                                      "AND SEQUENCIAL_CONTA_CORRENTE = 50 AND ID_ESPECIE_COBRANCA = 3")),
              1);
    EXPECT_EQ(divergencias(), 0);

    exec(QStringLiteral("UPDATE KORVA_FIN.HOMOLOGACAO_BOLETO SET HOMOLOGADO = '1'"));
    clearMessages();
    VerificaChaveHomologacaoBoleto(*c, dados());
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_FALSE(ExisteDivergenciaHomologacao(*c));

    DadosHomologacao mudado = dados();
    mudado.titulo[QStringLiteral("NOME_CEDENTE")] = QStringLiteral("Frigorifico Boa Carne Ltda");
    mudado.titulo[QStringLiteral("MULTA")] = 3.0;
    mudado.V_DadosAgenciaBoleto = QStringLiteral("1234|6||||");
    VerificaChaveHomologacaoBoleto(*c, mudado);
    EXPECT_TRUE(ExisteDivergenciaHomologacao(*c));
    const db::ResultSet d = c->query(QStringLiteral("SELECT CAMPO_ALTERADO, VALOR_ANTIGO, VALOR_NOVO, SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, "
                                                    "SEQUENCIAL_TITULO_RECEBER FROM KORVA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO ORDER BY CAMPO_ALTERADO"));
    ASSERT_EQ(d.rowCount(), 3);
    const char *esperado[][3] = {{"Dígito Agência Default", "5", "6"}, {"Multa", "2,5", "3"}, {"Nome Cedente", "FRIGORIFICO BOA CARNE LTDA", "Frigorifico Boa Carne Ltda"}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(d.value(i, 0).toString(), QString::fromUtf8(esperado[i][0]));
        EXPECT_EQ(d.value(i, 1).toString(), QString::fromUtf8(esperado[i][1]));
        EXPECT_EQ(d.value(i, 2).toString(), QString::fromUtf8(esperado[i][2]));
        EXPECT_EQ(d.value(i, 3).toInt(), 50);
        EXPECT_EQ(d.value(i, 4).toInt(), 3);
        EXPECT_EQ(d.value(i, 5).toInt(), 201);
    }
    // The stored key is not moved once homologated.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT CHAVE_BOLETO FROM KORVA_FIN.HOMOLOGACAO_BOLETO")).toString(), guardada);

    struct Caso
    {
        const char *nome;
        QString chaveGuardada; // empty: keep
        QString nomeCedente;
        const char *antigo;
        const char *novo;
    } casos[] = {{"a value holding the separator", QString(), QStringLiteral("BOA|CARNE"), "57", "58"},
                 {"an empty stored key", QStringLiteral("vazia"), QStringLiteral("FRIGORIFICO BOA CARNE LTDA"), "0", "57"}};
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        if (!k.chaveGuardada.isEmpty())
            exec(QStringLiteral("UPDATE KORVA_FIN.HOMOLOGACAO_BOLETO SET CHAVE_BOLETO = NULL"));
        DadosHomologacao x = dados();
        x.titulo[QStringLiteral("NOME_CEDENTE")] = k.nomeCedente;
        clearMessages();
        VerificaChaveHomologacaoBoleto(*c, x);
        EXPECT_EQ(messages(), QStringList{QStringLiteral("warning:Houve Alteração na quantidade de registro que compõem a chave de homologação!")});
        EXPECT_EQ(dialogs->shown().at(0).caption, QStringLiteral(".:: Erro ::."));
        const db::ResultSet r = c->query(QStringLiteral("SELECT CAMPO_ALTERADO, VALOR_ANTIGO, VALOR_NOVO FROM KORVA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO"));
        ASSERT_EQ(r.rowCount(), 1);
        EXPECT_EQ(r.value(0, 0).toString(), QStringLiteral("ALTERAÇÃO NA QUANTIDADE DE REGISTRO QUE COMPÕEM A CHAVE"));
        EXPECT_EQ(r.value(0, 1).toString(), QString::fromLatin1(k.antigo));
        EXPECT_EQ(r.value(0, 2).toString(), QString::fromLatin1(k.novo));
    }
}

// Each of the 58 positions changed alone is one divergence named by its label, as the clerk reads it in the
// report, with the homologated and the current value. The labels and their order are the key's layout's.
TEST_F(Homologacao, EachPositionChangedAloneIsNamedByItsLabel)
{
    enum Fonte { Titulo, Financeiro, Parametros, Observacao, Posto, Agencia };
    const struct
    {
        Fonte fonte;
        const char *coluna; // the column; for the agency values, their index
        const char *rotulo;
    } posicoes[] = {
        {Titulo, "NUMERO_DOCUMENTO_BOLETO", "Número Documento"},
        {Titulo, "IMPRESSAO_VENCIMENTO_FAT", "Impressão Vencimento"},
        {Titulo, "COMPLEMENTO_CEDENTE", "Complemento Cedente"},
        {Titulo, "VALOR_MINIMO_BOLETO", "Valor Mínimo Boleto"},
        {Titulo, "NAO_EMITE_BOLETO_FATURAMENTO", "Não Imprimir/Enviar Boleto no Faturamento"},
        {Titulo, "TAXA_ADICIONAL", "Taxa Adicional"},
        {Titulo, "PERCENTUAL_MORA_DIARIA", "Mora Diária"},
        {Titulo, "LOCAL_PAGAMENTO", "Local Pagamento"},
        {Titulo, "CARTEIRA", "Carteira"},
        {Titulo, "CARTEIRA_IMPRESSAO", "Carteira Boleto"},
        {Titulo, "ESPECIE_BOLETO", "Espécie Boleto"},
        {Titulo, "NOME_CEDENTE", "Nome Cedente"},
        {Titulo, "IMPRIME_ENDERECO_CEDENTE", "Imprime Endereço Cedente"},
        {Titulo, "ENDERECO_CEDENTE", "Endereço Cedente"},
        {Titulo, "IMPRIME_SACADOR_AVALISTA", "Imprime Sacador Avalista"},
        {Titulo, "USO_BANCO_COBRANCA", "Uso Banco"},
        {Titulo, "IMPRIME_DIGITO_VERIFICADOR", "Imprime Dígito Verificador"},
        {Titulo, "NOSSO_NUMERO_REGRA_PADRAO", "Seguir Regra Padrão para o Nosso Número"},
        {Titulo, "ACEITE_COBRANCA", "Aceite"},
        {Titulo, "CODIGO_CEDENTE_FORMATADO", "Código Cedente Formatado"},
        {Titulo, "CODIGO_CEDENTE", "Código Cedente"},
        {Titulo, "DIGITO_CEDENTE", "Dígito Cedente"},
        {Titulo, "CODIGO_EMPRESA_BANCO", "Código Empresa Banco"},
        {Titulo, "IDENTIFICACAO_EMPRESA_COBRANCA", "Identificação Empresa"},
        {Titulo, "SEQ_CONTA_CORRENTE_DEFAULT", "Sequencial Conta Corrente Default"},
        {Titulo, "CONTA_CORRENTE_DEFAULT", "Conta Corrente Default"},
        {Titulo, "DIGITO_CONTA_CORRENTE_DEFAULT", "Dígito Conta Corrente Default"},
        {Titulo, "TIPO_CONTA", "Tipo Conta"},
        {Titulo, "MULTA", "Multa"},
        {Titulo, "TIPO_IDENTIFICADOR_BOLETO", "Tipo Identificador Boleto"},
        {Titulo, "COBRANCA_REGISTRADA", "Cobrança Registrada"},
        {Titulo, "TIPO_COBRANCA_CARTEIRA", "Tipo Cobrança"},
        {Titulo, "CIP", "CIP"},
        {Titulo, "BOLETO_RESPONSABILIDADE", "Responsabilidade Boleto"},
        {Titulo, "DIAS_PROTESTO", "Dias Protesto"},
        {Titulo, "CODIGO_CONVENIO_PAGAMENTO", "Convênio Pagamento"},
        {Titulo, "LINHA_DIGITAVEL_RECIB_PAGADOR", "Imprime Linha Digitável no Recibo do Pagador"},
        {Titulo, "OPERACAO_DAYCOVAL", "Operação DAYCOVAL"},
        {Titulo, "CODIGO_CEDENTE_DAYCOVAL", "Código Cedente DAYCOVAL"},
        {Titulo, "DIGITO_CEDENTE_DAYCOVAL", "Dígito Cedente DAYCOVAL"},
        {Titulo, "NOME_BENEFICIARIO", "Nome Beneficiário"},
        {Financeiro, "IMPRIME_COMPROVANTE_ENTREGA", "Imprime Comprovante Entrega"},
        {Observacao, "", "Observação"},
        {Posto, "", "Posto Agência"},
        {Titulo, "SEQ_CONTA_CORRESPONDENTE", "Conta Correspondente"},
        {Titulo, "BANCO_CORRESPONDENTE", "Banco Correspondente"},
        {Agencia, "0", "Agencia Default"},
        {Agencia, "1", "Dígito Agência Default"},
        {Agencia, "2", "Agência Correspondente"},
        {Agencia, "3", "Dígito Agência Correspondente"},
        {Agencia, "4", "Conta Correspondente"},
        {Agencia, "5", "Dígito Conta Correspondente"},
        {Parametros, "DESCONTO_ABATIMENTO_BOLETO", "Desconto Abatimento Boleto"},
        {Titulo, "NOSSO_NUMERO_INI", "Início Faixa"},
        {Titulo, "NOSSO_NUMERO_FIM", "Fim Faixa"},
        {Titulo, "PREFIXO_BOLETO", "Prefixo/Código Convenio"},
        {Titulo, "QUANTIDADE_RESTA_MSG", "Quantidade para Aviso"},
        {Titulo, "FLAG_MENSAGEM", "Exibir Aviso de Término da Faixa"},
    };
    ASSERT_EQ(std::size(posicoes), 58u);
    // Accounts 50 and 51 homologated with the key of dados(), so that a change of the default account is
    // compared too.
    exec(QStringLiteral("INSERT INTO KORVA_FIN.HOMOLOGACAO_BOLETO (ID_HOMOLOGACAO_BOLETO, ID_ESPECIE_COBRANCA, SEQUENCIAL_CONTA_CORRENTE) VALUES "
                        "(1, 3, 50), (2, 3, 51)"));
    VerificaChaveHomologacaoBoleto(*c, dados());
    const QVariant guardada = c->scalar(QStringLiteral("SELECT CHAVE_BOLETO FROM KORVA_FIN.HOMOLOGACAO_BOLETO WHERE ID_HOMOLOGACAO_BOLETO = 1"));
    exec(QStringLiteral("UPDATE KORVA_FIN.HOMOLOGACAO_BOLETO SET CHAVE_BOLETO = :K, HOMOLOGADO = '1'"), db::Params{{QStringLiteral("K"), guardada}});
    const QStringList antigos = chaveEsperada().split(QLatin1Char('|'));
    for (int i = 0; i < 58; ++i) {
        const auto &k = posicoes[i];
        SCOPED_TRACE(k.rotulo);
        DadosHomologacao d = dados();
        const QString coluna = QString::fromLatin1(k.coluna);
        // The accounts are the pair's: the default one moved to 51, a correspondent one of 50 (the pair's then).
        const QString novo = coluna == u"SEQ_CONTA_CORRENTE_DEFAULT" ? QStringLiteral("51")
                             : coluna == u"SEQ_CONTA_CORRESPONDENTE" ? QStringLiteral("50")
                                                                      : QStringLiteral("novo");
        switch (k.fonte) {
        case Titulo: d.titulo[coluna] = novo; break;
        case Financeiro: d.parametrosFinanceiro[coluna] = novo; break;
        case Parametros: d.parametros[coluna] = novo; break;
        case Observacao: d.V_ObservacaoBoleto = novo; break;
        case Posto: d.V_PostoAgencia = novo; break;
        case Agencia: {
            QStringList v = d.V_DadosAgenciaBoleto.split(QLatin1Char('|'));
            v[coluna.toInt()] = novo;
            d.V_DadosAgenciaBoleto = v.join(QLatin1Char('|'));
            break;
        }
        }
        VerificaChaveHomologacaoBoleto(*c, d);
        const db::ResultSet r = c->query(QStringLiteral("SELECT CAMPO_ALTERADO, VALOR_ANTIGO, VALOR_NOVO FROM KORVA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO"));
        ASSERT_EQ(r.rowCount(), 1);
        EXPECT_EQ(r.value(0, 0).toString(), QString::fromUtf8(k.rotulo));
        EXPECT_EQ(r.value(0, 1).toString(), antigos.at(i));
        EXPECT_EQ(r.value(0, 2).toString(), novo);
    }
}

// A pair without homologation row clears this user's earlier differences and records none; another
// user's rows stay.
TEST_F(Homologacao, APairWithoutControlLeavesNoDivergenceOfThisUser)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO (SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, SEQUENCIAL_TITULO_RECEBER, "
                        "CAMPO_ALTERADO, USUARIO) VALUES (50, 3, 101, 'Multa', :U), (50, 3, 101, 'Multa', 'OUTRO_USUARIO')"),
         db::Params{{QStringLiteral("U"), usuario()}});
    EXPECT_TRUE(ExisteDivergenciaHomologacao(*c));
    clearMessages();
    VerificaChaveHomologacaoBoleto(*c, dados());
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_FALSE(ExisteDivergenciaHomologacao(*c));
    EXPECT_EQ(divergencias(), 1);
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.HOMOLOGACAO_BOLETO")), 0);
}

// The report lists this user's differences ordered by the field's name, under the account's descriptions;
// a long value is broken into lines and the next difference starts below it.
TEST_F(Homologacao, DivergenceReport)
{
    const QString longo = QStringLiteral("NAO RECEBER APOS O VENCIMENTO. APOS 5 DIAS CORRIDOS DO VENCIMENTO O TITULO SERA ENVIADO "
                                         "A PROTESTO. COBRAR MULTA DE 2% E JUROS DE 1% AO MES SOBRE O VALOR DO TITULO.");
    exec(QStringLiteral("INSERT INTO KORVA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO (SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, SEQUENCIAL_TITULO_RECEBER, "
                        "CAMPO_ALTERADO, VALOR_ANTIGO, VALOR_NOVO, USUARIO) VALUES "
                        "(50, 3, 201, 'Nome Cedente', 'FRIGORIFICO', 'Frigorifico', :U), (50, 3, 201, 'Multa', '2,5', '3', :U), "
                        "(50, 3, 201, 'Instrucoes', 'NAO RECEBER APOS O VENCIMENTO', :L, :U)"),
         db::Params{{QStringLiteral("U"), usuario()}, {QStringLiteral("L"), longo}});
    TF_Rel_DivergenciaHomologacao r;
    QStringList textos;
    std::optional<reports::DrawOp> valorLongo;
    std::optional<reports::DrawOp> multa;
    int previas = 0;
    onModal(
        [&](QWidget *w) {
            auto *preview = qobject_cast<forms::TF_Preview *>(w);
            ASSERT_NE(preview, nullptr);
            textos = preview->ppViewer1->report()->PageTexts(0);
            for (const reports::DrawOp &op : preview->ppViewer1->report()->PageAt(0).ops) {
                if (op.text == longo)
                    valorLongo = op;
                else if (op.text == u"Multa")
                    multa = op;
            }
            preview->resize(1366, 768);
            korva::test::keepShot(preview, QStringLiteral("divergencia-homologacao.png"));
            preview->close();
        },
        &previas);
    r.Pr_ImprimeDivergenciaHomologacao();
    EXPECT_EQ(previas, 1);
    EXPECT_FALSE(r.Q_DivergenciaHomologacaoBoleto->Active());
    const QString t = textos.join(QLatin1Char('\n'));
    for (const char *s : {"Divergências Homologação Boleto", "(01)FRIGORIFICO BOA CARNE LTDA", "237 - Bradesco", "1234 - ", "7654321-0 - ", "3 - BOLETO",
                          "Campo Alterado", "Valor Antigo", "Valor Novo", "BRENVIKA Software"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    EXPECT_LT(t.indexOf(QStringLiteral("Multa")), t.indexOf(QStringLiteral("Nome Cedente")));
    EXPECT_TRUE(t.contains(QStringLiteral("Usuário: ") + usuario()));
    // Some 170 characters in a column of about 69 mm at 8 pt: three lines or more, none cut.
    ASSERT_TRUE(valorLongo && multa);
    EXPECT_TRUE(valorLongo->wordWrap);
    EXPECT_GT(valorLongo->rect.height(), 10);
    EXPECT_GE(multa->rect.top(), valorLongo->rect.bottom() - 1e-6);
}

// The report's header carries the current company's logo, read once per window: a second print after the
// logo changed keeps the first; a company without a logo, or with one that is no picture, prints the report
// without it.
TEST_F(Homologacao, DivergenceReportCarriesTheCompanysLogo)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO (SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, SEQUENCIAL_TITULO_RECEBER, "
                        "CAMPO_ALTERADO, VALOR_ANTIGO, VALOR_NOVO, USUARIO) VALUES (50, 3, 201, 'Multa', '2,5', '3', :U)"),
         db::Params{{QStringLiteral("U"), usuario()}});
    globals::DataModule_Library->SetEmpresa(1);
    const auto png = [](Qt::GlobalColor cor) { return pngDeUmaCor(4, 3, cor); };
    const auto logotipo = [this](const QVariant &l) {
        exec(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET LOGOTIPO = :L WHERE CODIGO_EMPRESA = 1"), db::Params{}.set(QStringLiteral("L"), l, db::ParamType::Blob));
    };
    // The logo's box: 55 by 11 mm at the top left of the header (margins 6.35 mm), the picture centred in it.
    const auto centro = [](TF_Rel_DivergenciaHomologacao &r) {
        QColor cor;
        QStringList textos;
        onModal([&](QWidget *w) {
            auto *preview = qobject_cast<forms::TF_Preview *>(w);
            ASSERT_NE(preview, nullptr);
            const QImage pagina = preview->ppViewer1->report()->RenderPage(0, 100);
            cor = pagina.pixelColor(int((6.35 + 27.5) / 25.4 * 100), int((6.35 + 5.5) / 25.4 * 100));
            textos = preview->ppViewer1->report()->PageTexts(0);
            preview->close();
        });
        r.Pr_ImprimeDivergenciaHomologacao();
        EXPECT_TRUE(textos.contains(QStringLiteral("Divergências Homologação Boleto")));
        EXPECT_TRUE(textos.contains(QStringLiteral("Multa")));
        return cor;
    };
    logotipo(png(Qt::red));
    TF_Rel_DivergenciaHomologacao r;
    EXPECT_EQ(centro(r), QColor(Qt::red));
    logotipo(png(Qt::blue));
    EXPECT_EQ(centro(r), QColor(Qt::red));
    TF_Rel_DivergenciaHomologacao outra;
    EXPECT_EQ(centro(outra), QColor(Qt::blue));
    for (const QVariant &sem : {QVariant(), QVariant(QByteArray("logo"))}) {
        logotipo(sem);
        TF_Rel_DivergenciaHomologacao semLogo;
        EXPECT_EQ(centro(semLogo), QColor(Qt::white));
    }
}

// With no divergence of this user the report still prints: its captions and column headings, the account's
// descriptions empty, no line of detail.
TEST_F(Homologacao, AnEmptyDivergenceTablePrintsTheHeaderAlone)
{
    TF_Rel_DivergenciaHomologacao r;
    QStringList textos;
    int paginas = 0;
    onModal([&](QWidget *w) {
        auto *preview = qobject_cast<forms::TF_Preview *>(w);
        ASSERT_NE(preview, nullptr);
        paginas = preview->ppViewer1->report()->PageCount();
        textos = preview->ppViewer1->report()->PageTexts(0);
        preview->close();
    });
    r.Pr_ImprimeDivergenciaHomologacao();
    EXPECT_EQ(paginas, 1);
    for (const char *s : {"Divergências Homologação Boleto", "Empresa:", "Banco:", "Agência:", "Conta Corrente:", "Espécie Cobrança:", "Campo Alterado",
                          "Valor Antigo", "Valor Novo", "BRENVIKA Software", "Página 1 de 1"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(s))) << s;
    // The descriptions print nothing: only the title, the five captions, the three headings and the footer's four.
    EXPECT_EQ(textos.size(), 1 + 5 + 3 + 4) << textos.join(QLatin1Char('|')).toStdString();
}

// The run over a homologated account whose settings changed: the title gets no boleto, the clerk is told
// and sees the report. While being homologated, each rendered boleto warns.
TEST_F(Homologacao, TheRunRefusesATitleWhoseHomologatedSettingsChanged)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIN.HOMOLOGACAO_BOLETO (ID_HOMOLOGACAO_BOLETO, ID_ESPECIE_COBRANCA, SEQUENCIAL_CONTA_CORRENTE) VALUES (1, 3, 50)"));
    notas({910, 911});
    clearMessages();
    auto w = std::make_unique<TF_eDocImpressaoBoleto>();
    w->saidaArquivo = [](const QString &, bool) { return true; };
    EXPECT_TRUE(w->GerenciarGeracaoBoleto(opEnviar, true, false));
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("warning:ATENÇÃO! Conta Corrente em Homologação!"),
                                       QStringLiteral("warning:ATENÇÃO! Conta Corrente em Homologação!")}));
    exec(QStringLiteral("UPDATE KORVA_FIN.HOMOLOGACAO_BOLETO SET HOMOLOGADO = '1'"));
    exec(QStringLiteral("UPDATE KORVA_FIN.CONTA_CORRENTE SET NOME_CEDENTE = 'BOA CARNE ALIMENTOS' WHERE SEQUENCIAL_CONTA_CORRENTE = 50"));
    notas({912});
    clearMessages();
    int previas = 0;
    onModal([](QWidget *p) { p->close(); }, &previas);
    auto w2 = std::make_unique<TF_eDocImpressaoBoleto>();
    w2->saidaArquivo = [](const QString &, bool) { return true; };
    EXPECT_FALSE(w2->GerenciarGeracaoBoleto(opEnviar, true, false));
    EXPECT_EQ(previas, 1);
    EXPECT_TRUE(w2->VDivergenciaHomologacao);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("error:Chave inválida! Não é possível gerar o boleto porque a parametrização homologada foi alterada!")});
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT VALOR_NOVO FROM KORVA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO WHERE CAMPO_ALTERADO = 'Nome Cedente'")).toString(),
              QStringLiteral("BOA CARNE ALIMENTOS"));
    EXPECT_EQ(boletos(203), 0);
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM KORVA.NOTIFICACAO WHERE CHAVE = '203'")), 0);
}

// The range of account 50 (bank 237, "Bradesco"): the next number against the range's end.
TEST_F(Homologacao, NossoNumeroRangeCases)
{
    struct Caso
    {
        const char *nome;
        QVariant numero, fim, resta, flag;
        const char *tipo; // the bank's numbering
        bool esgotada;
        const char *inicio; // the message's first line, empty: none
        const char *atual;
    } casos[] = {
        {"last number of the range still free", 99, 100, 0, 0, "B", false, "A faixa de nosso-número acabou!", "100"},
        {"range used up", 100, 100, 0, 0, "B", true, "A faixa de nosso-número acabou!", "101"},
        {"ending, warning asked for", 90, 100, 10, 1, "B", false, "A faixa de nosso-número atual está acabando!!", "91"},
        {"ending, warning not asked for", 90, 100, 10, 0, "B", false, "", ""},
        {"not yet within the warning", 90, 100, 9, 1, "B", false, "", ""},
        {"no end of range", 100, QVariant(), 10, 1, "B", false, "", ""},
        {"numbering per account names it", 100, 100, 0, 0, "C", true, "A faixa de nosso-número da conta corrente 7654321-0(COBRANCA) acabou!", "101"},
    };
    exec(QStringLiteral("UPDATE KORVA_FIN.CONTA_CORRENTE SET NOME = 'COBRANCA' WHERE SEQUENCIAL_CONTA_CORRENTE = 50"));
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        exec(QStringLiteral("UPDATE KORVA_FIN.BANCO SET TIPO_NUMERACAO_BOLETO = :T, NUMERO_BOLETO = :N WHERE CODIGO_BANCO = 237"),
             db::Params{{QStringLiteral("T"), QString::fromLatin1(k.tipo)}, {QStringLiteral("N"), k.numero}});
        exec(QStringLiteral("UPDATE KORVA_FIN.CONTA_CORRENTE SET NUMERO_BOLETO = :N, NOSSO_NUMERO_FIM = :F, QUANTIDADE_RESTA_MSG = :R, FLAG_MENSAGEM = :G "
                            "WHERE SEQUENCIAL_CONTA_CORRENTE = 50"),
             db::Params{}
                 .set(QStringLiteral("N"), k.numero, db::ParamType::Integer)
                 .set(QStringLiteral("F"), k.fim, db::ParamType::Float)
                 .set(QStringLiteral("R"), k.resta, db::ParamType::Integer)
                 .set(QStringLiteral("G"), k.flag, db::ParamType::Integer));
        const SituacaoFaixaNossoNumero s = SituacaoFaixa(*c, 237, 50);
        EXPECT_EQ(s.esgotada, k.esgotada);
        if (*k.inicio == 0) {
            EXPECT_TRUE(s.mensagem.isEmpty()) << s.mensagem.toStdString();
            continue;
        }
        EXPECT_EQ(s.mensagem, QString::fromUtf8(k.inicio) + QStringLiteral("\rNosso-Número: \r Atual  -> ") + QString::fromLatin1(k.atual)
                                  + QStringLiteral("\r Limite -> 100\r\rEntre em contato com o Banco Bradesco, para obter uma nova faixa."));
    }
    EXPECT_FALSE(SituacaoFaixa(*c, 237, 999).esgotada);
}

// The run warns when the number it just gave is near the end of the range; the window shows the message.
TEST_F(Homologacao, TheRunWarnsAtTheEndOfTheRange)
{
    exec(QStringLiteral("UPDATE KORVA_FIN.CONTA_CORRENTE SET NOSSO_NUMERO_FIM = 1002, QUANTIDADE_RESTA_MSG = 5, FLAG_MENSAGEM = 1 WHERE SEQUENCIAL_CONTA_CORRENTE = 50"));
    notas({910});
    QString mensagem;
    QVariant conta;
    int janelas = 0;
    onModal(
        [&](QWidget *w) {
            auto *m = qobject_cast<TF_MensagemNossoNumero *>(w);
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->windowTitle(), QStringLiteral("Limite da Faixa de Nosso Número atingido ..."));
            EXPECT_EQ(m->B_Sair->text(), QStringLiteral("&Ok"));
            mensagem = m->lblMensagem->text();
            conta = m->SeqNumeroConta;
            m->resize(1366, 768);
            korva::test::keepShot(m, QStringLiteral("mensagem-nosso-numero.png"));
            m->B_Sair->click();
        },
        &janelas);
    auto w = std::make_unique<TF_eDocImpressaoBoleto>();
    w->saidaArquivo = [](const QString &, bool) { return true; };
    EXPECT_TRUE(w->GerenciarGeracaoBoleto(opEnviar, true, false));
    EXPECT_EQ(janelas, 1);
    EXPECT_EQ(mensagem, QStringLiteral("A faixa de nosso-número atual está acabando!!\nNosso-Número: \n Atual  -> 1001\n Limite -> 1002\n\n"
                                       "Entre em contato com o Banco Bradesco, para obter uma nova faixa."));
    EXPECT_EQ(conta.toInt(), 50);
    // The check only informs: the boleto was stored.
    EXPECT_EQ(boletos(201), 1);
}

} // namespace

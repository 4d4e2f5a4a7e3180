#include "fiscal_services/windows/U_Rel_DivergenciaHomologacao.h"

#include "fiscal_services/windows/ModeloRelatorio.h"
#include "forms/kit/FormKit.h"
#include "forms/reports/U_Preview.h"
#include "globals/U_KORVA.h"
#include "platform/core/Clock.h"
#include "platform/dataset/MemoryDataSet.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/Types.h"
#include "platform/reports/Report.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace korva::fiscal_services {

namespace {

const QString kSql = QStringLiteral(
    "SELECT /*PRG# 9073*/ d.SEQUENCIAL_CONTA_CORRENTE,\n"
    " CAST(ec.ID_ESPECIE_COBRANCA AS VARCHAR(10)) || ' - ' || COALESCE(ec.DESCRICAO, '') AS ESPECIE_COBRANCA_DESCRICAO,\n"
    " d.SEQUENCIAL_TITULO_RECEBER,\n"
    " '(' || LPAD(CAST(t.CODIGO_EMPRESA AS VARCHAR(10)), 2, '0') || ')' || COALESCE(e.RAZAO_SOCIAL, '') AS RAZAO_SOCIAL,\n"
    " CAST(t.CODIGO_BANCO AS VARCHAR(10)) || ' - ' || COALESCE(b.NOME, '') AS BANCO_DESCRICAO,\n"
    " CAST(ag.CODIGO_AGENCIA AS VARCHAR(10)) || ' - ' || COALESCE(ag.NOME, '') AS AGENCIA_DESCRICAO,\n"
    " COALESCE(cc.NUMERO_CONTA, '') || '-' || COALESCE(cc.DIGITO_CONTA, '') || ' - ' || COALESCE(cc.NOME, '') AS CONTA_DESCRICAO,\n"
    " d.CAMPO_ALTERADO, d.VALOR_ANTIGO, d.VALOR_NOVO\n"
    "FROM KORVA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO d\n"
    "JOIN KORVA_FIN.CONTA_CORRENTE cc ON cc.SEQUENCIAL_CONTA_CORRENTE = d.SEQUENCIAL_CONTA_CORRENTE\n"
    "JOIN KORVA_FIN.TITULO_RECEBER t ON t.SEQUENCIAL_TITULO_RECEBER = d.SEQUENCIAL_TITULO_RECEBER\n"
    "JOIN KORVA_FIS.EMPRESA e ON e.CODIGO_EMPRESA = t.CODIGO_EMPRESA\n"
    "JOIN KORVA_FIN.ESPECIE_COBRANCA ec ON ec.ID_ESPECIE_COBRANCA = d.ID_ESPECIE_COBRANCA\n"
    "JOIN KORVA_FIN.AGENCIA ag ON ag.SEQUENCIAL_AGENCIA = cc.SEQUENCIAL_AGENCIA\n"
    "JOIN KORVA_FIN.BANCO b ON b.CODIGO_BANCO = ag.CODIGO_BANCO\n"
    "WHERE d.USUARIO = TRIM(USER)\n"
    "ORDER BY d.CAMPO_ALTERADO");

QJsonObject texto(const QString &t, double x, double y, double largura, double altura, double fonte = 8, bool negrito = false,
                  const QString &alinhamento = QString())
{
    QJsonObject o{{QStringLiteral("texto"), t}, {QStringLiteral("x"), x},          {QStringLiteral("y"), y},
                  {QStringLiteral("largura"), largura}, {QStringLiteral("altura"), altura}, {QStringLiteral("fonte"), fonte},
                  {QStringLiteral("negrito"), negrito}};
    if (!alinhamento.isEmpty())
        o.insert(QStringLiteral("alinhamento"), alinhamento);
    return o;
}

QJsonObject campo(const QString &c, double x, double y, double largura, double altura, bool multilinha = false)
{
    return {{QStringLiteral("campo"), c}, {QStringLiteral("x"), x},          {QStringLiteral("y"), y},
            {QStringLiteral("largura"), largura}, {QStringLiteral("altura"), altura}, {QStringLiteral("fonte"), 8},
            {QStringLiteral("multilinha"), multilinha}};
}

QJsonObject linha(double y, double largura)
{
    return {{QStringLiteral("linha"), QStringLiteral("horizontal")}, {QStringLiteral("x"), 0}, {QStringLiteral("y"), y},
            {QStringLiteral("largura"), largura}, {QStringLiteral("altura"), 0}};
}

} // namespace

TF_Rel_DivergenciaHomologacao::TF_Rel_DivergenciaHomologacao(QWidget *parent) : TFilter(parent)
{
    setObjectName(QStringLiteral("F_Rel_DivergenciaHomologacao"));
    setWindowTitle(QStringLiteral("Divergências Homologação Boleto"));
    Q_DivergenciaHomologacaoBoleto = new dataset::Query(this);
    Q_DivergenciaHomologacaoBoleto->setObjectName(QStringLiteral("Q_DivergenciaHomologacaoBoleto"));
    Q_DivergenciaHomologacaoBoleto->SQL().SetText(kSql);
}

QByteArray TF_Rel_DivergenciaHomologacao::ModeloDivergencias(const QString &emissao) const
{
    const double largura = 215.9 - 2 * 6.35;
    QJsonArray cabecalho;
    cabecalho.append(QJsonObject{{QStringLiteral("imagem"), QStringLiteral("EMPRESA.LOGOTIPO")}, {QStringLiteral("x"), 0}, {QStringLiteral("y"), 0},
                                 {QStringLiteral("largura"), 55}, {QStringLiteral("altura"), 11}});
    cabecalho.append(texto(ppLbl_TituRelatorio, 60, 0, largura - 60, 8, 12, true, QStringLiteral("direita")));
    cabecalho.append(linha(12, largura));
    const char *rotulos[][2] = {{"Empresa:", "RAZAO_SOCIAL"},
                                {"Banco:", "BANCO_DESCRICAO"},
                                {"Agência:", "AGENCIA_DESCRICAO"},
                                {"Conta Corrente:", "CONTA_DESCRICAO"},
                                {"Espécie Cobrança:", "ESPECIE_COBRANCA_DESCRICAO"}};
    double y = 14;
    for (const auto &r : rotulos) {
        cabecalho.append(texto(QString::fromUtf8(r[0]), 0, y, 30, 5, 8, true));
        cabecalho.append(campo(QStringLiteral("DIVERGENCIAS.") + QString::fromLatin1(r[1]), 31, y, largura - 31, 5));
        y += 5;
    }
    cabecalho.append(linha(y + 1, largura));
    y += 2;
    cabecalho.append(texto(QStringLiteral("Campo Alterado"), 0, y, 60, 5, 8, true));
    cabecalho.append(texto(QStringLiteral("Valor Antigo"), 62, y, 70, 5, 8, true));
    cabecalho.append(texto(QStringLiteral("Valor Novo"), 134, y, largura - 134, 5, 8, true));
    cabecalho.append(linha(y + 5.5, largura));

    // The old and new values are texts of any length: broken into lines, the line growing with them.
    const QJsonArray detalhe{campo(QStringLiteral("CAMPO_ALTERADO"), 0, 0, 60, 5), campo(QStringLiteral("VALOR_ANTIGO"), 62, 0, 70, 5, true),
                             campo(QStringLiteral("VALOR_NOVO"), 134, 0, largura - 134, 5, true)};
    const QJsonArray rodape{linha(0, largura), texto(QStringLiteral("BRENVIKA Software"), 0, 1, 40, 5),
                            texto(QStringLiteral("Usuário: ") + ppabl_USUARIO, 42, 1, 50, 5),
                            texto(QStringLiteral("Emissão: ") + emissao, 94, 1, 50, 5),
                            texto(QStringLiteral("Página <<PAGINA>> de <<PAGINAS>>"), 146, 1, largura - 146, 5, 8, false, QStringLiteral("direita"))};
    const QJsonObject modelo{
        {QStringLiteral("formato"), QStringLiteral("korva-relatorio")},
        {QStringLiteral("versao"), 1},
        {QStringLiteral("titulo"), ppLbl_TituRelatorio},
        {QStringLiteral("pagina"), QJsonObject{{QStringLiteral("largura"), 215.9}, {QStringLiteral("altura"), 279.4},
                                               {QStringLiteral("margens"), QJsonArray{6.35, 6.35, 6.35, 6.35}}}},
        {QStringLiteral("bandas"),
         QJsonArray{QJsonObject{{QStringLiteral("tipo"), QStringLiteral("cabecalho")}, {QStringLiteral("altura"), y + 7}, {QStringLiteral("elementos"), cabecalho}},
                    QJsonObject{{QStringLiteral("tipo"), QStringLiteral("detalhe")}, {QStringLiteral("dados"), QStringLiteral("DIVERGENCIAS")},
                                {QStringLiteral("altura"), 5}, {QStringLiteral("elementos"), detalhe}},
                    QJsonObject{{QStringLiteral("tipo"), QStringLiteral("rodape")}, {QStringLiteral("altura"), 7}, {QStringLiteral("elementos"), rodape}}}}};
    return QJsonDocument(modelo).toJson(QJsonDocument::Compact);
}

void TF_Rel_DivergenciaHomologacao::Pr_ImprimeDivergenciaHomologacao()
{
    struct Fecha
    {
        dataset::Query *q;
        ~Fecha() { q->Close(); }
    } fecha{Q_DivergenciaHomologacaoBoleto};
    Q_DivergenciaHomologacaoBoleto->Close();
    Q_DivergenciaHomologacaoBoleto->Open();
    ppabl_USUARIO = korva::globals::UsuarioAtual();
    ppLbl_TituRelatorio = QStringLiteral("Divergências Homologação Boleto");
    if (!m_logoCarregado) {
        m_logoCarregado = true;
        ppLogoEmpresa = korva::globals::LogotipoEmpresa();
    }
    dataset::MemoryDataSet empresa(this);
    empresa.AddFieldDef(QStringLiteral("LOGOTIPO"), dataset::ftBlob);
    empresa.Open();
    QByteArray logotipo;
    if (!ppLogoEmpresa.isNull()) {
        QBuffer buffer(&logotipo);
        buffer.open(QIODevice::WriteOnly);
        ppLogoEmpresa.save(&buffer, "PNG");
    }
    empresa.AppendRow({logotipo.isEmpty() ? QVariant() : QVariant(logotipo)});
    const ModeloRelatorio modelo = ModeloRelatorio::ler(ModeloDivergencias(core::Clock::now().toString(QStringLiteral("dd/MM/yyyy h:mm"))));
    const std::unique_ptr<reports::Report> relatorio =
        modelo.monta({{QStringLiteral("DIVERGENCIAS"), Q_DivergenciaHomologacaoBoleto}, {QStringLiteral("EMPRESA"), &empresa}});
    auto preview = std::make_unique<forms::TF_Preview>(this);
    preview->Execute(relatorio.get());
}

} // namespace korva::fiscal_services

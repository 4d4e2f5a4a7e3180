/*
 * Prints one company's XML import divergences for one day. The constructor sets the query text and
 * lays out the header, detail and footer bands once. Each later request only fills the two
 * parameters, reopens the query and invalidates the report, so one object can serve several
 * companies and days. The logo and the user name are filled in by a handler that runs before
 * printing.
 */
#include "xml_import/windows/RelatorioDivergencia.h"

#include "forms/reports/U_Preview.h"
#include "globals/U_KORVA.h"

#include <QDateTime>

namespace korva::xml_import {

using namespace korva;
using reports::BandType;

RelatorioDivergencia::RelatorioDivergencia()
{
    // Both joins are inner, so a divergence whose return code has no row in DIVERGENCIAS_SEFAZ is
    // left out of the list. The date is matched by equality, which is why abre passes midnight.
    m_consulta.SQL().SetText(QStringLiteral(
        "SELECT X.DATA_IMPORTACAO, X.USUARIO_IMPORTACAO, X.CHAVE_NFE, X.CODIGO_EMPRESA, X.CODIGO_RETORNO_SEFAZ, S.DESCRICAO_SEFAZ, E.RAZAO_SOCIAL "
        "  FROM KORVA_MAT.DIVERGENCIA_XML X "
        "  JOIN KORVA_MAT.DIVERGENCIAS_SEFAZ S ON S.CODIGO_RETORNO_SEFAZ = X.CODIGO_RETORNO_SEFAZ "
        "  JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = X.CODIGO_EMPRESA "
        " WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA AND X.DATA_IMPORTACAO = :DATA_IMPORTACAO"));
    auto &r = m_relatorio;
    r.SetTitle(QStringLiteral("Divergências"));
    r.SetOrientation(reports::Orientation::Portrait);
    r.SetMargins(QMarginsF(6.35, 6.35, 6.35, 6.35));
    r.SetPrintIfEmpty(true);
    // The report gets the address of a member: m_consulta is declared before m_relatorio, so it is
    // built first and destroyed last.
    r.SetDataSet(&m_consulta);

    auto &cabecalho = r.AddBand(BandType::PageHeader, 34);
    m_logotipo = &cabecalho.AddImage(QImage(), {0, 0, 40, 14});
    m_logotipo->SetStretch(true);
    cabecalho.AddLabel(QStringLiteral("RELATÓRIO DE DIVERGENCIAS DA IMPORTAÇÃO DO XML DA NFe - ENTRADA"), {60, 2, 137, 7})
        .SetBandAlign(reports::BandAlign::Right)
        .SetAlignment(Qt::AlignRight)
        .SetBold(true)
        .SetFontSize(11);
    cabecalho.AddLine({0, 15, 197, 0.5});
    cabecalho.AddLabel(QStringLiteral("Empresa:"), {0, 17, 18, 5}).SetBold(true);
    cabecalho.AddDataText(QStringLiteral("RAZAO_SOCIAL"), {19, 17, 150, 5});
    cabecalho.AddLine({0, 23, 197, 0.5});
    struct Coluna
    {
        const char *titulo, *campo;
        double esquerda, largura;
    };
    // Positions leave a gap of 1 between columns: the first ends at 0 + 24 = 24 and the next
    // starts at 25. The last ends at 122 + 75 = 197, the length of the ruled lines, so widening
    // one column means taking the space from another.
    const Coluna colunas[] = {{"Data Importação", "DATA_IMPORTACAO", 0, 24}, {"Usuário", "USUARIO_IMPORTACAO", 25, 22},
                              {"Cód. Divergencia", "CODIGO_RETORNO_SEFAZ", 48, 22}, {"Descrição Divergencia", "DESCRICAO_SEFAZ", 71, 50},
                              {"Chave NFe", "CHAVE_NFE", 122, 75}};
    auto &detalhe = r.AddBand(BandType::Detail, 5);
    for (const Coluna &c : colunas) {
        cabecalho.AddLabel(QString::fromUtf8(c.titulo), {c.esquerda, 25, c.largura, 5}).SetBold(true).SetFontSize(8);
        auto &t = detalhe.AddDataText(QString::fromLatin1(c.campo), {c.esquerda, 0, c.largura, 5});
        t.SetFontSize(7);
        if (QByteArray(c.campo) == "DATA_IMPORTACAO")
            t.SetDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    }
    cabecalho.AddLine({0, 31, 197, 0.5});

    auto &rodape = r.AddBand(BandType::PageFooter, 10);
    rodape.AddLine({0, 0, 197, 0.5});
    rodape.AddLabel(QStringLiteral("Sistemas Corporativos - KORVA"), {0, 2, 60, 4}).SetFontSize(7);
    m_usuario = &rodape.AddLabel(QString(), {62, 2, 50, 4});
    m_usuario->SetFontSize(7);
    rodape.AddLabel(QStringLiteral("Emissão:"), {114, 2, 14, 4}).SetFontSize(7);
    rodape.AddSysData(reports::SysDataKind::DateTime, {128, 2, 35, 4}).SetFontSize(7);
    rodape.AddSysData(reports::SysDataKind::PageOfPages, {165, 2, 32, 4}).SetAlignment(Qt::AlignRight).SetFontSize(7);

    // ppRDivergenciaBeforePrint: the logo once; a logo that does not load leaves the image empty.
    r.OnBeforePrint = [this](reports::Report &) {
        // The flag goes up before the load, so a failed load is not tried again; while the image
        // is disabled the flag stays down.
        if (m_logotipo->Enabled() && !m_logotipoCarregado) {
            m_logotipoCarregado = true;
            m_logotipo->SetPicture(globals::LogotipoEmpresa());
        }
        m_usuario->SetCaption(QStringLiteral("Usuário: ") + globals::UsuarioAtual());
    };
}

void RelatorioDivergencia::abre(double codigoEmpresa, const QDate &dia)
{
    m_consulta.Close();
    m_consulta.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(codigoEmpresa);
    m_consulta.ParamByName(QStringLiteral("DATA_IMPORTACAO")).SetValue(QDateTime(dia, QTime(0, 0)));
    m_consulta.Open();
    // Comes after Open, because the same report object is reused and must be rebuilt from the new
    // rows.
    m_relatorio.invalidate();
}

void RelatorioDivergencia::mostra(QWidget *dono, double codigoEmpresa, const QDate &dia)
{
    abre(codigoEmpresa, dia);
    const std::unique_ptr<forms::TF_Preview> preview = std::make_unique<forms::TF_Preview>(dono);
    preview->Execute(&m_relatorio);
}

} // namespace korva::xml_import

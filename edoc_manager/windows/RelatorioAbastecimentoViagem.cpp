/*
 * Prints the fuel orders of the selected CT-e. The print function copies the session's key list
 * into the list kept for fuel orders, reads the orders back through the same connection and hands
 * the drawn sheets to the output callback. The report object draws one page per order at fixed
 * positions in millimetres and keeps the logo between runs, so one object should serve repeated
 * prints.
 */
#include "edoc_manager/windows/RelatorioAbastecimentoViagem.h"

#include "edoc_manager/core/DocumentosGerenciador.h"
#include "globals/U_KORVA.h"
#include "platform/db/Connection.h"

namespace korva::edoc_manager {

fiscalprint::FolhaDocumento RelatorioAbastecimentoViagem::prepara(const std::vector<OrdemAbastecimento> &ordens)
{
    // The tag is set before the load, so the logo is requested once per object even when none
    // comes back; a null image just leaves its corner empty.
    if (m_tagLogotipo == 0) {
        m_tagLogotipo = 1;
        m_logotipo = globals::LogotipoEmpresa();
    }
    // The printable width is 210 - 12.7 = 197.3 mm; the positions below are offsets from the
    // margin `m`.
    constexpr double m = 6.35, largura = 210 - 2 * 6.35;
    fiscalprint::FolhaDocumento f(QSizeF(210, 148.5), QStringLiteral("Ordem de Abastecimento"));
    for (const OrdemAbastecimento &o : ordens) {
        f.novaPagina();
        if (!m_logotipo.isNull())
            f.imagem(QRectF(m, m, 32, 16), m_logotipo);
        f.texto(QRectF(m + 35, m, 110, 5), o.razaoSocialEmitente, 10, true);
        f.texto(QRectF(m + 35, m + 5, 110, 3.8), o.enderecoEmitente, 7);
        f.texto(QRectF(m + 35, m + 8.8, 110, 3.8), o.cnpjInscricaoEmitente, 7);
        f.texto(QRectF(m + 35, m + 12.6, 110, 3.8), o.foneEmitente, 7);
        f.texto(QRectF(m, m + 19, largura, 7), QStringLiteral("ORDEM DE ABASTECIMENTO"), 14, true, Qt::AlignCenter);
        // The order number is padded with zeros to five digits: 42 prints as 00042, while a longer
        // number prints whole.
        f.texto(QRectF(m + 148, m + 1, 49, 5), QStringLiteral("Nº ") + QStringLiteral("%1").arg(o.codigoOrdemAbastecimento, 5, 10, QLatin1Char('0')),
                11, true, Qt::AlignRight | Qt::AlignVCenter);
        f.texto(QRectF(m + 148, m + 7, 49, 4), QStringLiteral("DATA: ") + o.data.toString(QStringLiteral("dd/MM/yyyy")), 8, false,
                Qt::AlignRight | Qt::AlignVCenter);
        const std::pair<QString, QString> corpo[] = {
            {QStringLiteral("POSTO:"), o.razaoSocialFornecedor}, {QStringLiteral("LOCAL:"), o.cidadeUfFornecedor},
            {QStringLiteral("PLACAS:"), o.numeroPlaca},          {QStringLiteral("MOTORISTA:"), o.nomeMotorista},
            {QStringLiteral("CPF:"), o.cpfMotorista},            {QStringLiteral("QUANTIDADE:"), o.quantidade},
            {QStringLiteral("COMBUSTÍVEL:"), o.descricaoCombustivel}, {QStringLiteral("Observação:"), QString()},
        };
        // Eight rows of 7 mm run from m + 30 to m + 86, well above the signatures at m + 112; each
        // further row takes 7 mm of that gap.
        double y = m + 30;
        for (const auto &[rotulo, valor] : corpo) {
            f.texto(QRectF(m + 2, y, 30, 5.5), rotulo, 9, true);
            f.texto(QRectF(m + 33, y, largura - 35, 5.5), valor, 9);
            f.linha(QPointF(m + 33, y + 5.3), QPointF(m + largura - 2, y + 5.3), 0.1);
            y += 7;
        }
        // The signatures: the driver, the issuer and the manager.
        const double ya = m + 112;
        // Each signature is (197.3 - 8) / 3 = 63.1 mm wide with 2 mm between them, so the third
        // ends 2 mm inside the right margin.
        const double col = (largura - 8) / 3;
        const QStringList assinaturas[] = {{o.descNomeMotorista, o.descCpfMotorista}, {o.razaoSocialEmitente}, {o.nomeGerente}};
        for (int k = 0; k < 3; ++k) {
            const double x = m + 2 + k * (col + 2);
            f.linha(QPointF(x, ya), QPointF(x + col, ya));
            f.linhas(QRectF(x, ya + 0.5, col, 8), assinaturas[k], 7, false, Qt::AlignHCenter);
        }
        // Dashes of 1.5 mm every 3 mm; std::min cuts the last one at the right margin.
        if (linhaDivisoria(o))
            for (double x = m; x < m + largura; x += 3)
                f.linha(QPointF(x, m + 135.2), QPointF(std::min(x + 1.5, m + largura), m + 135.2), 0.2);
    }
    return f;
}

void imprimeAbastecimentoViagem(db::Connection &c, RelatorioAbastecimentoViagem &relatorio, bool imprimir,
                                const std::function<void(const QString &)> &aviso, const SaidaRelatorioViagem &saida)
{
    // The selection goes to the fuel orders' list; a failure here leaves what the list holds.
    try {
        // The ids are collected in full before the fuel orders' list is written, so a failed query
        // leaves that list untouched.
        QList<qint64> ids;
        const db::ResultSet selecao = c.query(QStringLiteral("SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1 AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR ORDER BY NUMERO"));
        for (int i = 0; i < selecao.rowCount(); ++i)
            ids << selecao.value(i, 0).toLongLong();
        GravaSelecao(c, ChaveAbastecimentoViagem, ids);
    } catch (const std::exception &) {
    }
    // The orders come from the stored list and not from `ids`, which is why the selection has to
    // be written first.
    const std::vector<OrdemAbastecimento> ordens = ordensAbastecimento(c);
    if (ordens.empty()) {
        if (aviso)
            aviso(QStringLiteral("Não foi Encontrado Dados para a Impressão!"));
        return;
    }
    if (saida)
        saida(relatorio.prepara(ordens), imprimir);
}

} // namespace korva::edoc_manager

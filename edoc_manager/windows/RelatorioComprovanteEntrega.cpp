/*
 * Prints delivery receipts, the traceability of their products and the list of invoice stubs.
 * Invoices are cut into blocks of item lines, and two blocks share an A4 sheet, one in each half,
 * with traceability pages after them. The print functions store the ids they need under one shared
 * key, then read the data back through the connection, so the store must come right before the
 * read. Reports only draw and return the sheets; the callback prints or previews them, and its
 * flag is the opposite of `visualiza`.
 */
#include "edoc_manager/windows/RelatorioComprovanteEntrega.h"

#include "edoc_manager/core/DocumentosGerenciador.h"
#include "globals/U_KORVA.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/BarCode.h"
#include "platform/fiscal_print/NotaImpressa.h"

#include <QLocale>

namespace korva::edoc_manager {
namespace {

// Brazilian format with the given decimals: counts use 0, weights 3 and money 2, so a weight of
// 12.5 prints as "12,500".
QString numeroComprovante(double v, int casas)
{
    static const QLocale pt(QLocale::Portuguese, QLocale::Brazil);
    return pt.toString(v, 'f', casas);
}

// An invalid date prints as blank, which keeps receipts and due dates without a date readable.
QString dataComprovante(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// One receipt in its half of the sheet.
void desenhaComprovante(fiscalprint::FolhaDocumento &f, double y0, const BlocoComprovante &b, const NotaComprovante &n, bool segundaVia,
                        bool reciboPagamento)
{
    // Every height is measured from `y0`, the top of this half, so the same code draws both
    // receipts of a sheet; what it draws has to fit in 148.5 mm less the margin.
    constexpr double m = 6.35, largura = 210 - 2 * 6.35;
    f.texto(QRectF(m, y0, 120, 5), QStringLiteral("Comprovante de entrega de mercadorias"), 10, true);
    f.texto(QRectF(m + 120, y0, 30, 5), segundaVia ? QStringLiteral("2a. Via") : QStringLiteral("1a. Via"), 8, true, Qt::AlignCenter);
    // The block's position in its invoice, such as "1 de 2".
    f.texto(QRectF(m + 150, y0, 47, 5), QString::number(b.quebra) + QStringLiteral(" de ") + QString::number(b.quebraFinal), 8, false,
            Qt::AlignRight | Qt::AlignVCenter);
    double y = y0 + 5.5;
    f.campo(QRectF(m, y, 80, 6.5), QStringLiteral("EMITENTE"), n.emitente, Qt::AlignLeft, 7);
    f.campo(QRectF(m + 80, y, 30, 6.5), QStringLiteral("DOCUMENTO"), n.documento, Qt::AlignLeft, 7, true);
    f.campo(QRectF(m + 110, y, 25, 6.5), QStringLiteral("EMISSÃO"), dataComprovante(n.dataEmissao), Qt::AlignLeft, 7);
    f.campo(QRectF(m + 135, y, 30, 6.5), QStringLiteral("PEDIDO"), n.pedido, Qt::AlignLeft, 7);
    f.campo(QRectF(m + 165, y, 32.3, 6.5), QStringLiteral("ROMANEIO"), n.romaneio, Qt::AlignLeft, 7);
    y += 6.5;
    f.campo(QRectF(m, y, 110, 6.5), QStringLiteral("CLIENTE"), n.cliente, Qt::AlignLeft, 7, true);
    f.campo(QRectF(m + 110, y, 40, 6.5), QStringLiteral("CNPJ"), n.cnpj, Qt::AlignLeft, 7);
    f.campo(QRectF(m + 150, y, 47.3, 6.5), QStringLiteral("FONES"), n.fones, Qt::AlignLeft, 6.5);
    y += 6.5;
    f.campo(QRectF(m, y, 110, 6.5), QStringLiteral("ENDEREÇO"), n.endereco1 + QStringLiteral(" - ") + n.endereco2, Qt::AlignLeft, 6.5);
    f.campo(QRectF(m + 110, y, 87.3, 6.5), QStringLiteral("FANTASIA"), n.fantasia, Qt::AlignLeft, 6.5);
    y += 6.5;
    f.campo(QRectF(m, y, 50, 6.5), QStringLiteral("AGENTE"), n.agente, Qt::AlignLeft, 6.5);
    f.campo(QRectF(m + 50, y, 35, 6.5), QStringLiteral("ESPÉCIE COBRANÇA"), n.especieCobranca, Qt::AlignLeft, 6.5);
    f.campo(QRectF(m + 85, y, 35, 6.5), QStringLiteral("CONDIÇÃO PAGAMENTO"), n.condicaoPagamento, Qt::AlignLeft, 6.5);
    f.campo(QRectF(m + 120, y, 22, 6.5), QStringLiteral("PLACA"), n.placa, Qt::AlignLeft, 6.5);
    f.campo(QRectF(m + 142, y, 55.3, 6.5), QStringLiteral("MOTORISTA"), n.motorista, Qt::AlignLeft, 6.5);
    y += 7.5;

    // The block's item lines (at most 13, 3.704 mm each), so that every receipt ends at the same height.
    const double colunas[] = {m, m + 8, m + 30, m + 105, m + 120, m + 145, m + 153, m + 170, m + 182};
    const char *const titulos[] = {"Nº", "CÓDIGO", "DESCRIÇÃO", "VOLUMES", "PESO", "UN", "VL. UNIT.", "ICMS ST", "VL. TOTAL"};
    for (int k = 0; k < 9; ++k)
        f.texto(QRectF(colunas[k], y, (k < 8 ? colunas[k + 1] : m + largura) - colunas[k], 3.5), QString::fromUtf8(titulos[k]), 6, true);
    f.linha(QPointF(m, y + 3.6), QPointF(m + largura, y + 3.6), 0.1);
    y += 3.8;
    const double alturaLinha = 3.704;
    for (const ItemComprovante &i : n.itens) {
        // The block's range includes both ends: a block from 14 to 20 prints seven lines. Items
        // outside it belong to the invoice's other blocks.
        if (i.linha < b.inicioSelecao || i.linha > b.fimSelecao)
            continue;
        // Must keep the order of the column edges and titles above, as all three are read with the
        // same index.
        const QString valores[] = {QString::number(i.linha),           i.codigo, i.descricao, numeroComprovante(i.volumes, 0),
                                   numeroComprovante(i.peso, 3),       i.unidade, numeroComprovante(i.valorUnitario, 2),
                                   numeroComprovante(i.valorIcmsSt, 2), numeroComprovante(i.valorTotal, 2)};
        // Figures are aligned right, except the unit at index 5; the 0.5 mm taken off keeps them
        // away from the next column.
        for (int k = 0; k < 9; ++k)
            f.texto(QRectF(colunas[k], y, (k < 8 ? colunas[k + 1] : m + largura) - colunas[k] - 0.5, alturaLinha), valores[k], 6.5, false,
                    k >= 3 && k != 5 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
        y += alturaLinha;
    }
    // Computed from y0 and not from the lines printed: 5.5 + 26 + 1 + 3.8 + 48.152 + 1 puts the
    // closing rule at y0 + 85.45 even for a single item. More than 13 lines would run across it.
    y = y0 + 5.5 + 6.5 * 4 + 1 + 3.8 + 13 * alturaLinha + 1;
    f.linha(QPointF(m, y), QPointF(m + largura, y), 0.1);
    y += 0.5;
    // The totals are those of the whole invoice, so they appear in its last block alone; earlier
    // blocks show an ellipsis to say that it continues.
    if (!b.ultimo()) {
        f.texto(QRectF(m, y, largura, 4), QStringLiteral("..."), 9, true, Qt::AlignCenter);
    } else {
        f.campo(QRectF(m, y, 30, 6.5), QStringLiteral("Itens"), QString::number(n.itens.size()), Qt::AlignRight, 7);
        f.campo(QRectF(m + 30, y, 35, 6.5), QStringLiteral("VOLUMES"), numeroComprovante(n.totalVolumes, 0), Qt::AlignRight, 7);
        f.campo(QRectF(m + 65, y, 35, 6.5), QStringLiteral("PESO"), numeroComprovante(n.totalPeso, 3), Qt::AlignRight, 7);
        f.campo(QRectF(m + 100, y, 40, 6.5), QStringLiteral("VALOR TOTAL"), numeroComprovante(n.totalValor, 2), Qt::AlignRight, 7, true);
        // The invoice's instalments go into one box as number, due date and value, separated by
        // slashes.
        QStringList titulos;
        for (const TituloComprovante &t : n.titulos)
            titulos << t.numero + QStringLiteral(" ") + dataComprovante(t.vencimento) + QStringLiteral(" ") + numeroComprovante(t.valor, 2);
        f.campo(QRectF(m + 140, y, 57.3, 6.5), QStringLiteral("TÍTULOS"), titulos.join(QStringLiteral(" / ")), Qt::AlignLeft, 6);
        y += 7;
        f.texto(QRectF(m, y, largura, 4), n.dadosRecibo, 7.5, true);
    }
    // The delivery's signatures.
    const double ya = y0 + 128;
    f.texto(QRectF(m, ya - 8, largura, 3.5), QStringLiteral("Recebi (emos) a Mercadoria em Perfeito Estado"), 7);
    f.linha(QPointF(m, ya), QPointF(m + 80, ya));
    f.texto(QRectF(m, ya + 0.3, 80, 3.5), QStringLiteral("Cliente Assinatura e Carimbo"), 6.5, false, Qt::AlignCenter);
    f.linha(QPointF(m + 110, ya), QPointF(m + largura, ya));
    f.texto(QRectF(m + 110, ya + 0.3, largura - 110, 3.5), QStringLiteral("Transportadora/Entregador"), 6.5, false, Qt::AlignCenter);
    // The box ends at y0 + 142, which is 148.35 mm in the upper half and just above the cut at
    // 148.5, so there is no room to move it down.
    if (reciboPagamento && b.ultimo()) {
        f.caixa(QRectF(m, ya + 5, largura, 9));
        f.texto(QRectF(m + 1, ya + 5.5, 40, 3.5), QStringLiteral("RECIBO DE PAGAMENTO"), 7, true);
        f.texto(QRectF(m + 1, ya + 9, largura - 2, 3.5), n.dadosRecibo, 7);
    }
}

// The traceability pages: a group per client and order (the logo, the client's and the order's data), the
// column titles, then one line per shipped batch; a group or line that does not fit starts a new page.
void desenhaRastreabilidadeComprovante(fiscalprint::FolhaDocumento &f, const std::vector<RastreabilidadeComprovante> &linhas)
{
    // `fim` is the lowest usable position on the page, 290.65 mm.
    constexpr double m = 6.35, largura = 210 - 2 * 6.35, alturaLinha = 3.704, fim = 297 - 6.35;
    QImage logotipo;
    try {
        logotipo = globals::LogotipoEmpresa();
    } catch (const std::exception &) {
        // The traceability prints without the logo.
    }
    const double colunas[] = {m, m + 30, m + 48, m + 70, m + 85, m + 140, m + 158, m + 177};
    const char *const titulos[] = {"ESPÉCIE", "SEQ. ABATE", "DATA ABATE", "QTDE", "PRODUTO", "PESO", "VL. UNIT.", "VL. TOTAL"};
    // The test on k keeps the last column from reading past the eight edges; it ends at the right
    // margin instead.
    const auto largo = [&](int k) { return (k < 7 ? colunas[k + 1] : m + largura) - colunas[k]; };
    double y = fim;
    // Starts empty, and a real key always contains a line break, so the first line always opens a
    // group.
    QString grupo;
    // Opens a page with its title and puts `y` at m + 8; callers print the column titles
    // themselves.
    const auto novaPagina = [&] {
        f.novaPagina();
        f.texto(QRectF(m, m, largura, 6), QStringLiteral("Rastreabilidade dos Produtos"), 11, true, Qt::AlignCenter);
        y = m + 8;
    };
    const auto titulosColunas = [&] {
        for (int k = 0; k < 8; ++k)
            f.texto(QRectF(colunas[k], y, largo(k), 3.5), QString::fromUtf8(titulos[k]), 6, true, k >= 3 && k != 4 ? Qt::AlignRight | Qt::AlignVCenter
                                                                                                                    : Qt::AlignLeft | Qt::AlignVCenter);
        f.linha(QPointF(m, y + 3.6), QPointF(m + largura, y + 3.6), 0.1);
        y += 3.8;
    };
    // Opened before the loop, so traceability never shares a sheet with the receipts; the caller
    // skips this function when there are no lines.
    novaPagina();
    for (const RastreabilidadeComprovante &t : linhas) {
        // The line break keeps client and order apart in the key. Only neighbouring lines are
        // compared, so the input must come sorted by client and order, or a group would be headed
        // twice.
        const QString chave = t.cliente + QLatin1Char('\n') + t.pedido;
        if (chave != grupo) {
            grupo = chave;
            // The heading with its column titles takes 25.3 mm; reserving 28 plus one line keeps a
            // heading from standing alone at the foot of the page. A group therefore starts no
            // lower than about 258.9 mm.
            if (y + 28 + alturaLinha > fim)
                novaPagina();
            y += 1;
            if (!logotipo.isNull())
                f.imagem(QRectF(m, y, 24, 10), logotipo);
            f.campo(QRectF(m + 26, y, 100, 6.5), QStringLiteral("CLIENTE"), t.cliente, Qt::AlignLeft, 7, true);
            f.campo(QRectF(m + 126, y, 40, 6.5), QStringLiteral("CNPJ"), t.cnpj, Qt::AlignLeft, 7);
            f.campo(QRectF(m + 166, y, 31.3, 6.5), QStringLiteral("PEDIDO"), t.pedido, Qt::AlignLeft, 7);
            y += 6.5;
            f.campo(QRectF(m + 26, y, 100, 6.5), QStringLiteral("ENDEREÇO"), t.endereco1 + QStringLiteral(" - ") + t.endereco2, Qt::AlignLeft, 6.5);
            f.campo(QRectF(m + 126, y, 40, 6.5), QStringLiteral("DOCUMENTO"), t.documento, Qt::AlignLeft, 7);
            f.campo(QRectF(m + 166, y, 31.3, 6.5), QStringLiteral("EMISSÃO"), dataComprovante(t.data), Qt::AlignLeft, 7);
            y += 6.5;
            f.campo(QRectF(m + 26, y, 100, 6.5), QStringLiteral("CONDIÇÃO PAGAMENTO"), t.condicaoPagamento, Qt::AlignLeft, 6.5);
            y += 7.5;
            titulosColunas();
        } else if (y + alturaLinha > fim) {
            novaPagina();
            titulosColunas();
        }
        // Same order as the eight column edges and titles; the product, at index 4, is the one
        // text aligned left among the figures.
        const QString valores[] = {t.especie, QString::number(t.sequenciaAbate), dataComprovante(t.dataAbate), numeroComprovante(t.quantidade, 0),
                                   t.produto, numeroComprovante(t.peso, 3), numeroComprovante(t.valorUnitario, 2), numeroComprovante(t.valorTotal, 2)};
        for (int k = 0; k < 8; ++k)
            f.texto(QRectF(colunas[k], y, largo(k) - 0.5, alturaLinha), valores[k], 6.5, false,
                    k >= 3 && k != 4 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
        y += alturaLinha;
    }
}

} // namespace

// Places the blocks in the order received, two to a sheet, then adds the traceability pages. The
// sheet is empty when no block finds its invoice and there is no traceability.
fiscalprint::FolhaDocumento RelatorioComprovanteEntrega::prepara(const std::vector<BlocoComprovante> &blocos,
                                                                 const std::map<qint64, NotaComprovante> &notas, bool reciboPagamento,
                                                                 const std::vector<RastreabilidadeComprovante> &rastreabilidade)
{
    fiscalprint::FolhaDocumento f(QSizeF(210, 297), QStringLiteral("Comprovante de Entrega"));
    // The payment receipt goes only with receipts that are not followed by their traceability.
    reciboPagamento = reciboPagamento && rastreabilidade.empty();
    // Counts the halves used on the current sheet; starting at 2, as if full, makes the first
    // printed block open a page.
    int naFolha = 2;
    for (const BlocoComprovante &b : blocos) {
        const auto it = notas.find(qint64(b.idNotaFiscal));
        // A block without its invoice is skipped before the count, so it uses no half and the next
        // block takes its place.
        if (it == notas.end())
            continue;
        if (naFolha == 2) {
            f.novaPagina();
            naFolha = 0;
        }
        // The halves start at 6.35 and 154.85 mm. The copy label follows the half alone: whatever
        // lands in the lower one is "2a. Via", so skipping or reordering blocks changes the
        // labels.
        desenhaComprovante(f, 6.35 + naFolha * 148.5, b, it->second, naFolha == 1, reciboPagamento);
        // The dashed cut line is drawn with the upper receipt, so a sheet with a single receipt
        // has it too.
        if (naFolha == 0)
            for (double x = 6.35; x < 203.65; x += 3)
                f.linha(QPointF(x, 148.5), QPointF(std::min(x + 1.5, 203.65), 148.5), 0.2);
        ++naFolha;
    }
    if (!rastreabilidade.empty())
        desenhaRastreabilidadeComprovante(f, rastreabilidade);
    return f;
}

// Draws a 30 mm stub per invoice. With the heading ending at 18.35 mm, nine stubs fit on a page;
// the tenth would pass 290.65 mm and opens another. An empty list still gives a page with the
// heading.
fiscalprint::FolhaDocumento RelatorioCanhotos::prepara(const std::vector<Canhoto> &canhotos, const QString &usuario)
{
    if (m_tagLogotipo == 0) {
        m_tagLogotipo = 1;
        m_logotipo = globals::LogotipoEmpresa();
    }
    constexpr double m = 6.35, largura = 210 - 2 * 6.35, altura = 30;
    fiscalprint::FolhaDocumento f(QSizeF(210, 297), QStringLiteral("Relação de Canhotos"));
    double y = 0;
    // Opens a page with logo, title and user, and resets `y` to just below them.
    const auto cabecalho = [&] {
        f.novaPagina();
        if (!m_logotipo.isNull())
            f.imagem(QRectF(m, m, 24, 10), m_logotipo);
        f.texto(QRectF(m + 26, m, 120, 6), QStringLiteral("Relação de Canhotos"), 11, true);
        f.texto(QRectF(m + 140, m, 57.3, 5), QStringLiteral("Usuário: ") + usuario, 7, false, Qt::AlignRight | Qt::AlignVCenter);
        y = m + 12;
    };
    cabecalho();
    for (const Canhoto &k : canhotos) {
        if (y + altura > 297 - m)
            cabecalho();
        f.caixa(QRectF(m, y, largura, altura - 1));
        f.texto(QRectF(m + 1, y + 0.5, 150, 4),
                QStringLiteral("RECEBEMOS DE ") + k.empresa + QStringLiteral(" OS PRODUTOS CONSTANTES DA NOTA FISCAL INDICADA AO LADO"), 6.5);
        f.campo(QRectF(m + 1, y + 5, 90, 7), QStringLiteral("CLIENTE"), k.cliente, Qt::AlignLeft, 7, true);
        f.campo(QRectF(m + 91, y + 5, 40, 7), QStringLiteral("CNPJ"), k.cnpjCliente, Qt::AlignLeft, 7);
        f.campo(QRectF(m + 131, y + 5, 25, 7), QStringLiteral("EMISSÃO"), dataComprovante(k.data), Qt::AlignLeft, 7);
        f.campo(QRectF(m + 156, y + 5, 40.3, 7), QStringLiteral("VALOR TOTAL"), numeroComprovante(k.valorTotal, 2), Qt::AlignRight, 7);
        f.campo(QRectF(m + 1, y + 12, 45, 7), QStringLiteral("REPRESENTANTE"), k.representante, Qt::AlignLeft, 6.5);
        f.campo(QRectF(m + 46, y + 12, 25, 7), QStringLiteral("PEDIDO"), k.pedido, Qt::AlignLeft, 6.5);
        f.campo(QRectF(m + 71, y + 12, 30, 7), QStringLiteral("ESPÉCIE COBRANÇA"), k.especieCobranca, Qt::AlignLeft, 6.5);
        f.campo(QRectF(m + 101, y + 12, 25, 7), QStringLiteral("PLACA"), k.placa, Qt::AlignLeft, 6.5);
        f.campo(QRectF(m + 126, y + 12, 30, 7), QStringLiteral("ROMANEIO"), k.romaneio, Qt::AlignLeft, 6.5);
        f.texto(QRectF(m + 158, y + 12.5, 38, 3.5), k.numeroTexto(), 8, true, Qt::AlignCenter);
        f.texto(QRectF(m + 158, y + 16, 38, 3.5), k.serieTexto(), 7, false, Qt::AlignCenter);
        f.texto(QRectF(m + 1, y + 19.5, 60, 3.5), QStringLiteral("DATA DO RECEBIMENTO: ____/____/______"), 6.5);
        f.texto(QRectF(m + 1, y + 24, 100, 3.5), QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR: ______________________________"), 6.5);
        // Only a key of 44 characters is drawn as a bar code; any other length leaves the space
        // blank.
        if (k.chaveAcesso.size() == 44) {
            try {
                f.codigoChave(QRectF(m + 102, y + 20, 94, 7), k.chaveAcesso);
            } catch (const fiscal::CodigoBarrasError &) {
                // A key that the bar code refuses prints as grouped text, so one bad key does not
                // stop the list.
                f.texto(QRectF(m + 102, y + 20, 94, 7), fiscalprint::chaveEmGrupos(k.chaveAcesso), 6.5);
            }
        }
        y += altura;
    }
    return f;
}

// Sorts the selected invoices by whether a receipt is permitted. Accepted ones are returned by id,
// ready for printing, and refused ones by document number.
SelecaoComprovantes selecionaComprovantes(db::Connection &c)
{
    SelecaoComprovantes s;
    for (const NFeComprovante &n : nfeSelecionadasComprovante(c)) {
        if (comprovantePermitido(n))
            s.aceitas << qint64(n.idNotaFiscal);
        else
            s.recusadas << n.numeroDocumento;
    }
    return s;
}

// Prints the receipts of the given invoices, with `linhas` passed on as the item lines per block.
// Ids that notasComprovante does not return are left out silently.
void imprimeComprovante(db::Connection &c, const QList<qint64> &notas, int linhas, bool visualiza, const SaidaRelatorioViagem &saida)
{
    const std::map<qint64, NotaComprovante> todas = notasComprovante(c);
    std::vector<std::pair<double, int>> itens;
    std::map<qint64, NotaComprovante> impressas;
    double empresa = 0;
    for (const qint64 id : notas) {
        const auto it = todas.find(id);
        if (it == todas.end())
            continue;
        itens.emplace_back(double(id), int(it->second.itens.size()));
        impressas[id] = it->second;
        // The company is taken from the first printed invoice that gives a non-zero code, and it
        // alone decides on the payment receipt for the whole run.
        if (empresa == 0)
            empresa = c.scalar(QStringLiteral("SELECT CODIGO_EMPRESA FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID"),
                               db::Params{}.set(QStringLiteral("ID"), id))
                          .toDouble();
    }
    const std::vector<BlocoComprovante> blocos = blocosComprovante(itens, linhas);
    // Returns before the stored selection is touched, so a run with nothing to print leaves it as
    // it was.
    if (blocos.empty())
        return;
    // The sales orders of the printed receipts, for their traceability.
    QList<qint64> pedidos;
    // Several invoices of one sales order add it once; an order number of zero or less counts as
    // no order.
    for (const auto &[id, n] : impressas)
        if (n.sequencialPedido > 0 && !pedidos.contains(qint64(n.sequencialPedido)))
            pedidos << qint64(n.sequencialPedido);
    // Must precede rastreabilidadeComprovante, which is given no ids and depends on the stored
    // list. If it returns lines, prepara drops the payment receipt.
    GravaSelecao(c, ChaveComprovantes, pedidos);
    RelatorioComprovanteEntrega relatorio;
    if (saida)
        saida(relatorio.prepara(blocos, impressas, imprimeReciboPagamentoEntrega(c, empresa), rastreabilidadeComprovante(c)), !visualiza);
}

// Prints the stubs of the given invoices, or nothing when none are found or no output is set. The
// key is the one used by imprimeComprovante, but here it holds invoice ids instead of order ids,
// so neither function can rely on what the other stored.
void imprimirRelacaoCanhotos(db::Connection &c, RelatorioCanhotos &relatorio, const QList<qint64> &notas, bool visualiza, const SaidaRelatorioViagem &saida)
{
    GravaSelecao(c, ChaveComprovantes, notas);
    const std::vector<Canhoto> lista = canhotos(c);
    if (lista.empty() || !saida)
        return;
    // The name in the heading is the database user of the connection, as returned by the server.
    saida(relatorio.prepara(lista, c.scalar(QStringLiteral("SELECT USER FROM DUAL")).toString().trimmed()), !visualiza);
}

} // namespace korva::edoc_manager

/*
 * Prints an NFC-e on an 80 mm roll whose length is found out by drawing. Each block draws itself
 * at a height y and returns the y below it, so the page is one chain of calls from the issuer down
 * to the issuer's message, and a block that is left out takes no paper. The final y of the tallest
 * copy then sets the height of the sheet. The class keeps the sheet, the marks and the logo
 * between these calls, while the functions at the end read the XML and run it once.
 */
#include "platform/fiscal_print/Danfce.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace korva::fiscalprint {

namespace {

constexpr double kLarguraBobina = 80;
constexpr double kMargem = 3;
constexpr double kUtil = kLarguraBobina - 2 * kMargem;
constexpr double kPontos = 7;
constexpr double kLadoQr = 32;

// Reads an XML amount for comparisons and sums; an empty or malformed text counts as 0, so an
// absent discount or freight behaves like a zero one.
double valor(const QString &v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0;
}

// Keeps references to the invoice and the options, so both must outlive the object. desenha moves
// the sheet out, which makes an object good for one call.
class Danfce
{
public:
    // The 297 mm height is provisional: desenha replaces it once the content has been measured.
    Danfce(const NotaImpressa &nota, const fiscal::OpcoesDocumentoAuxiliar &opcoes)
        : m_nota(nota), m_opcoes(opcoes), m_folha(QSizeF(kLarguraBobina, 297), QStringLiteral("DANFCE %1").arg(nota.chave))
    {
        m_marcas.homologacao = nota.homologacao();
        m_marcas.cancelado = opcoes.cancelado;
        m_marcas.contingencia = contingenciaDoTipoEmissao(nota.tpEmis);
        // An image that cannot be loaded leaves m_logo null, and pagina then starts directly with
        // the issuer's name.
        if (!opcoes.impressao.LogotipoEmitente.trimmed().isEmpty())
            m_logo = QImage(opcoes.impressao.LogotipoEmitente.trimmed());
    }

    FolhaDocumento desenha()
    {
        // Checked before a page is started, so the failure leaves no partial document.
        if (m_nota.qrCode.isEmpty())
            throw fiscal::DocumentoAuxiliarError(
                QStringLiteral("A NFC-e %1 não traz o QR Code de consulta (infNFeSupl): o DANFCE não pode ser impresso.").arg(m_nota.nNF));
        // Issued off-line and not authorised yet: a copy for the consumer and one for the establishment.
        QStringList vias{QString()};
        // The single empty name stands for one unlabelled copy. Once the protocol is present, an
        // invoice issued off-line prints one copy too.
        if (m_nota.tpEmis == QLatin1String("9") && m_nota.nProt.isEmpty())
            vias = {QStringLiteral("Via Consumidor"), QStringLiteral("Via Estabelecimento")};
        double altura = 0;
        for (const QString &via : vias) {
            m_folha.novaPagina();
            // The height is defined once for the whole sheet, so the tallest copy decides it. With
            // content ending at 183.2 mm, the 3 mm margin gives 186.2, rounded up to 187.
            altura = std::max(altura, pagina(via));
        }
        m_folha.defineAltura(std::ceil(altura + kMargem));
        // The explicit move is needed because returning a member would otherwise copy it.
        return std::move(m_folha);
    }

private:
    // Prints without wrapping, so it suits texts known to fit the 74 mm; texts of open length go
    // through paragrafo.
    double linha(double y, const QString &texto, double pontos = kPontos, bool negrito = false, Qt::Alignment a = Qt::AlignLeft)
    {
        const double h = alturaLinha(pontos);
        m_folha.texto(QRectF(kMargem, y, kUtil, h), texto, pontos, negrito, a | Qt::AlignVCenter);
        return y + h;
    }

    // Wraps with the same size and weight it draws with, so the measured lines match the printed
    // ones. The extra 0.01 mm is slack against rounding, so that the rectangle is never a hair
    // shorter than its lines.
    double paragrafo(double y, const QString &texto, double pontos = kPontos, bool negrito = false, Qt::Alignment a = Qt::AlignLeft)
    {
        const QStringList linhas = quebraTexto(texto, kUtil, pontos, negrito);
        m_folha.linhas(QRectF(kMargem, y, kUtil, linhas.size() * alturaLinha(pontos) + 0.01), linhas, pontos, negrito, a);
        return y + linhas.size() * alturaLinha(pontos);
    }

    // A text on the left and a value on the right of one line.
    double par(double y, const QString &rotulo, const QString &valor, bool negrito = false)
    {
        // The two cells share the 74 mm as 45.88 and 28.12 mm. In here the parameter valor hides
        // the function of the same name.
        const double h = alturaLinha(kPontos);
        m_folha.texto(QRectF(kMargem, y, kUtil * 0.62, h), rotulo, kPontos, negrito);
        m_folha.texto(QRectF(kMargem + kUtil * 0.62, y, kUtil * 0.38, h), valor, kPontos, negrito, Qt::AlignRight | Qt::AlignVCenter);
        return y + h;
    }

    // Draws 0.8 mm dashes every 1.5 mm. The last one starts at 76.5 mm and would end at 77.3, so
    // it is cut at the right margin, 77.
    double separador(double y)
    {
        for (double x = kMargem; x < kMargem + kUtil; x += 1.5)
            m_folha.linha(QPointF(x, y + 0.8), QPointF(std::min(x + 0.8, kMargem + kUtil), y + 0.8), 0.15);
        return y + 1.6;
    }

    // Draws one whole copy and returns where its content ends, without the bottom margin. via is
    // the copy's label, or empty for none.
    double pagina(const QString &via)
    {
        const NotaImpressa &n = m_nota;
        double y = kMargem;
        // Issuer.
        if (!m_logo.isNull()) {
            m_folha.imagem(QRectF(kMargem + (kUtil - 20) / 2, y, 20, 12), m_logo);
            y += 13;
        }
        y = paragrafo(y, n.emitNome, 8, true, Qt::AlignHCenter);
        y = linha(y, QStringLiteral("CNPJ: %1  IE: %2").arg(documentoBr(n.emitDocumento), n.emitIE), 6.5, false, Qt::AlignHCenter);
        const EnderecoImpresso &e = n.emitEndereco;
        y = paragrafo(y, QStringLiteral("%1 - %2 - %3 - %4").arg(e.logradouro(), e.xBairro, e.xMun, e.UF), 6.5, false, Qt::AlignHCenter);
        y = separador(y);
        y = linha(y, QStringLiteral("DANFE NFC-e - Documento Auxiliar"), 7, true, Qt::AlignHCenter);
        y = linha(y, QStringLiteral("da Nota Fiscal de Consumidor Eletrônica"), 7, true, Qt::AlignHCenter);
        // Marks are ordinary paragraphs here, so each one lengthens the paper instead of covering
        // the content.
        for (const QString &marca : textosMarcas(m_marcas))
            y = paragrafo(y, marca, 8, true, Qt::AlignHCenter);
        y = separador(y);

        // Items.
        const double h = alturaLinha(6.5);
        m_folha.texto(QRectF(kMargem, y, 40, h), QStringLiteral("CÓDIGO  DESCRIÇÃO"), 6.5, true);
        y += h;
        colunasValores(y, QStringLiteral("QTDE"), QStringLiteral("UN"), QStringLiteral("VL UNIT"), QStringLiteral("VL TOTAL"), true);
        y += h;
        for (const ItemImpresso &it : n.itens) {
            // The item number is padded to three digits ("7" becomes "007") and joined to code and
            // name, so the whole text wraps over the full width. The number of lines decides how
            // far y moves.
            const QStringList desc =
                quebraTexto(QStringLiteral("%1 %2 %3").arg(it.nItem.rightJustified(3, QLatin1Char('0')), it.cProd, it.xProd), kUtil, 6.5);
            m_folha.linhas(QRectF(kMargem, y, kUtil, desc.size() * h + 0.01), desc, 6.5);
            y += desc.size() * h;
            // colunasValores returns nothing; the caller moves y past the line itself.
            colunasValores(y, numeroBr(it.qCom, 3, 4), it.uCom, numeroBr(it.vUnCom, 2, 10), numeroBr(it.vProd), false);
            y += h;
        }
        y = separador(y);

        // Totals and payments.
        y = par(y, QStringLiteral("Qtd. total de itens"), QString::number(n.itens.size()));
        y = par(y, QStringLiteral("Valor total R$"), numeroBr(n.vProd));
        if (valor(n.vDesc) > 0)
            y = par(y, QStringLiteral("Descontos R$"), numeroBr(n.vDesc));
        // Freight, insurance and other expenses share one line: "10.00", an empty text and "2.50"
        // give 12.5, written as "12.50" before it is formatted.
        const double acrescimos = valor(n.vFrete) + valor(n.vSeg) + valor(n.vOutro);
        if (acrescimos > 0)
            y = par(y, QStringLiteral("Acréscimos R$"), numeroBr(QString::number(acrescimos, 'f', 2)));
        y = par(y, QStringLiteral("Valor a Pagar R$"), numeroBr(n.vNF), true);
        y = par(y, QStringLiteral("FORMA DE PAGAMENTO"), QStringLiteral("VALOR PAGO R$"), true);
        for (const PagamentoImpresso &p : n.pagamentos)
            y = par(y, formaPagamento(p.tPag), numeroBr(p.vPag));
        // Tests for the presence of the text and not its amount, so a change of "0.00" is printed.
        if (!n.vTroco.isEmpty())
            y = par(y, QStringLiteral("Troco R$"), numeroBr(n.vTroco));
        y = separador(y);

        // Consultation by key.
        const QString url = !n.urlChave.isEmpty() ? n.urlChave : m_opcoes.urlConsulta.trimmed();
        // With neither the XML's address nor one in the settings, a general sentence replaces it
        // and the key still follows.
        if (!url.isEmpty()) {
            y = linha(y, QStringLiteral("Consulte pela Chave de Acesso em"), 7, true, Qt::AlignHCenter);
            y = paragrafo(y, url, 7, false, Qt::AlignHCenter);
        } else {
            y = paragrafo(y, QStringLiteral("Consulte pela Chave de Acesso no portal da Sefaz autorizadora"), 7, true, Qt::AlignHCenter);
        }
        y = linha(y, chaveEmGrupos(n.chave), 7, true, Qt::AlignHCenter);
        y = separador(y);

        // Consumer.
        if (n.destDocumento.isEmpty()) {
            y = linha(y, QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO"), 7, true, Qt::AlignHCenter);
        } else {
            // The kind is told by the length of the unformatted document: 11 characters for CPF,
            // 14 for CNPJ, anything else is shown as ID.
            const QString tipo = n.destDocumento.size() == 11 ? QStringLiteral("CPF") : n.destDocumento.size() == 14 ? QStringLiteral("CNPJ")
                                                                                                                        : QStringLiteral("ID");
            y = paragrafo(y, QStringLiteral("CONSUMIDOR - %1 %2 %3").arg(tipo, documentoBr(n.destDocumento), n.destNome).trimmed(), 7, true,
                          Qt::AlignHCenter);
            const EnderecoImpresso &d = n.destEndereco;
            if (!d.xLgr.isEmpty())
                y = paragrafo(y, QStringLiteral("%1 - %2 - %3 - %4").arg(d.logradouro(), d.xBairro, d.xMun, d.UF), 6.5, false, Qt::AlignHCenter);
        }
        y = separador(y);

        // Identification and protocol.
        y = paragrafo(y,
                      QStringLiteral("NFC-e nº %1 Série %2 %3 %4")
                          .arg(n.nNF.rightJustified(9, QLatin1Char('0')), n.serie.rightJustified(3, QLatin1Char('0')), dataBr(n.dhEmi),
                               horaBr(n.dhEmi)),
                      7, true, Qt::AlignHCenter);
        if (!via.isEmpty())
            y = linha(y, via, 7, true, Qt::AlignHCenter);
        // The protocol takes precedence over the contingency notice; without either, nothing is
        // printed here.
        if (!n.nProt.isEmpty()) {
            y = linha(y, QStringLiteral("Protocolo de autorização: %1").arg(n.nProt), 7, false, Qt::AlignHCenter);
            y = linha(y, QStringLiteral("Data de autorização: %1 %2").arg(dataBr(n.dhRecbto), horaBr(n.dhRecbto)), 7, false,
                      Qt::AlignHCenter);
        } else if (!m_marcas.contingencia.isEmpty()) {
            y = linha(y, QStringLiteral("EMITIDA EM CONTINGÊNCIA"), 8, true, Qt::AlignHCenter);
            y = linha(y, QStringLiteral("Pendente de autorização"), 7, false, Qt::AlignHCenter);
        }
        y += 1;
        // Centred: 3 + (74 - 32) / 2 puts the left edge at 24 mm.
        m_folha.qrCode(QRectF(kMargem + (kUtil - kLadoQr) / 2, y, kLadoQr, kLadoQr), n.qrCode);
        y += kLadoQr + 1;

        if (!n.vTotTrib.isEmpty())
            y = paragrafo(y, QStringLiteral("Tributos Totais Incidentes (Lei Federal 12.741/2012) R$ %1").arg(numeroBr(n.vTotTrib)), 6.5, false,
                          Qt::AlignHCenter);
        if (!n.infCpl.isEmpty()) {
            y = separador(y);
            y = paragrafo(y, n.infCpl, 6.5);
        }
        return y;
    }

    // Places the four values for both the headings and the items, which keeps them aligned. The
    // cells end 26, 35, 54 and 74 mm from the margin, with 1 mm between neighbours.
    void colunasValores(double y, const QString &qtde, const QString &un, const QString &unit, const QString &total, bool negrito)
    {
        const double h = alturaLinha(6.5);
        const Qt::Alignment d = Qt::AlignRight | Qt::AlignVCenter;
        m_folha.texto(QRectF(kMargem + 8, y, 18, h), qtde, 6.5, negrito, d);
        m_folha.texto(QRectF(kMargem + 27, y, 8, h), un, 6.5, negrito, Qt::AlignHCenter | Qt::AlignVCenter);
        m_folha.texto(QRectF(kMargem + 36, y, 18, h), unit, 6.5, negrito, d);
        m_folha.texto(QRectF(kMargem + 55, y, kUtil - 55, h), total, 6.5, negrito, d);
    }

    const NotaImpressa &m_nota;
    const fiscal::OpcoesDocumentoAuxiliar &m_opcoes;
    FolhaDocumento m_folha;
    MarcasDocumento m_marcas;
    QImage m_logo;
};

} // namespace

QString formaPagamento(const QString &tPag)
{
    static const std::pair<const char *, const char *> formas[] = {
        {"01", "Dinheiro"},          {"02", "Cheque"},            {"03", "Cartão de Crédito"},     {"04", "Cartão de Débito"},
        {"05", "Crédito Loja"},      {"10", "Vale Alimentação"},  {"11", "Vale Refeição"},         {"12", "Vale Presente"},
        {"13", "Vale Combustível"},  {"15", "Boleto Bancário"},   {"16", "Depósito Bancário"},     {"17", "PIX"},
        {"18", "Transferência Bancária"}, {"19", "Programa de Fidelidade"}, {"90", "Sem Pagamento"}, {"99", "Outros"},
    };
    // Spaces around the code are dropped first, so an unknown code comes back trimmed.
    const QString t = tPag.trimmed();
    for (const auto &[codigo, nome] : formas)
        if (t == QLatin1String(codigo))
            return QString::fromUtf8(nome);
    return t;
}

FolhaDocumento desenhaDanfce(const NotaImpressa &nota, const fiscal::OpcoesDocumentoAuxiliar &opcoes)
{
    // The temporary lives until the end of this statement, which covers its references to both
    // arguments.
    return Danfce(nota, opcoes).desenha();
}

QByteArray renderizaDanfce(const QByteArray &xml, const fiscal::OpcoesDocumentoAuxiliar &opcoes)
{
    const NotaImpressa nota = leNotaImpressa(xml, QStringLiteral("65"));
    return desenhaDanfce(nota, opcoes).pdf();
}

} // namespace korva::fiscalprint

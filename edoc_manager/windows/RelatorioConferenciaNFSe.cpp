#include "edoc_manager/windows/RelatorioConferenciaNFSe.h"
#include "edoc_manager/windows/LeituraConferencia.h"

#include "globals/U_KORVA.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QLocale>

#include <map>

namespace korva::edoc_manager {
namespace {

const char *const kSqlNotasNFSe =
    "SELECT NF.ID_NOTA_FISCAL, NF.NUMERO_DOCUMENTO, NF.SERIE, NF.DATA_EMISSAO, NF.VALOR_TOTAL, NF.NOME_DEST, NF.CNPJ_CPF_DEST, "
    "       NF.LOGRADOURO_DEST, NF.NUMERO_DEST, NF.BAIRRO_DEST, NF.MUNICIPIO_DEST, NF.UF_DEST, ENT.INSCRICAO_MUNICIPAL AS IM_DEST, "
    "       E.RAZAO_SOCIAL, E.CGC, E.INSCRICAO_MUNICIPAL, COALESCE(CI.DESCRICAO, E.CIDADE) AS CIDADE, E.UF, NS.OBSERVACOES_CORPO "
    "  FROM KORVA_NFE.NOTA_FISCAL NF "
    "  JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = :CHAVE AND K.NUMERO = NF.ID_NOTA_FISCAL "
    "  LEFT JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL "
    "  LEFT JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NF.CODIGO_EMPRESA "
    "  LEFT JOIN KORVA_FIN.CIDADE CI ON CI.ID_CIDADE = E.ID_CIDADE "
    "  LEFT JOIN KORVA_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = NF.ID_ENTIDADE_DEST "
    " ORDER BY NF.ID_NOTA_FISCAL";
const char *const kSqlParcelasNFSe =
    "SELECT F.ID_NOTA_FISCAL AS ID_NOTA, F.NDUP, F.VDUP, F.DVENC FROM KORVA_NFE.VW_FATURA2 F "
    "  JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = :CHAVE AND K.NUMERO = F.ID_NOTA_FISCAL WHERE CAST(F.VDUP AS NUMERIC) > 0 "
    " ORDER BY F.ID_NOTA_FISCAL, F.NDUP, F.DVENC";
const char *const kSqlServicosNFSe =
    "SELECT NS.ID_NOTA_FISCAL AS ID_NOTA, I.DESCRICAO, I.QUANTIDADE, I.VALOR_UNITARIO, I.ALIQUOTA_ISSQN, I.VALOR_TOTAL "
    "  FROM KORVA_MAT.ITEM_NOTA_SERVICO I "
    "  JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA "
    "  JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = :CHAVE AND K.NUMERO = NS.ID_NOTA_FISCAL "
    " ORDER BY NS.ID_NOTA_FISCAL, I.SEQUENCIAL_ITEM_NOTA_SERVICO";

using conferencia::dataBr;
using conferencia::texto;
using conferencia::valorBr;

QString juntos(const QStringList &partes, const QString &separador)
{
    QStringList cheias;
    for (const QString &p : partes)
        if (!p.trimmed().isEmpty())
            cheias << p.trimmed();
    return cheias.join(separador);
}

} // namespace

std::vector<NFSeConferencia> notasConferenciaNFSe(db::Connection &c, int chave)
{
    const db::Params p{{QStringLiteral("CHAVE"), chave}};
    std::vector<NFSeConferencia> notas;
    std::map<qint64, std::size_t> posicao;
    const db::ResultSet rn = c.query(QString::fromLatin1(kSqlNotasNFSe), p);
    notas.reserve(std::size_t(rn.rowCount()));
    for (int i = 0; i < rn.rowCount(); ++i) {
        NFSeConferencia n;
        n.idNotaFiscal = rn.value(i, QStringLiteral("ID_NOTA_FISCAL")).toLongLong();
        n.numero = texto(rn, i, "NUMERO_DOCUMENTO");
        n.serie = texto(rn, i, "SERIE");
        n.emissao = dataBr(rn.value(i, QStringLiteral("DATA_EMISSAO")));
        n.valorTotal = valorBr(rn.value(i, QStringLiteral("VALOR_TOTAL")));
        n.tomadorNome = texto(rn, i, "NOME_DEST");
        n.tomadorDocumento = texto(rn, i, "CNPJ_CPF_DEST");
        n.tomadorEndereco = juntos({juntos({texto(rn, i, "LOGRADOURO_DEST"), texto(rn, i, "NUMERO_DEST")}, QStringLiteral(", ")),
                                    texto(rn, i, "BAIRRO_DEST")},
                                   QStringLiteral(" - "));
        n.tomadorCidade = juntos({texto(rn, i, "MUNICIPIO_DEST"), texto(rn, i, "UF_DEST")}, QStringLiteral("/"));
        n.tomadorInscricao = texto(rn, i, "IM_DEST");
        n.prestadorNome = texto(rn, i, "RAZAO_SOCIAL");
        n.prestadorCnpj = texto(rn, i, "CGC");
        n.prestadorInscricao = texto(rn, i, "INSCRICAO_MUNICIPAL");
        n.prestadorCidade = juntos({texto(rn, i, "CIDADE"), texto(rn, i, "UF")}, QStringLiteral("/"));
        n.observacoes = texto(rn, i, "OBSERVACOES_CORPO");
        posicao[n.idNotaFiscal] = notas.size();
        notas.push_back(std::move(n));
    }
    const auto daNota = [&](const db::ResultSet &r, int i) -> NFSeConferencia * {
        const auto it = posicao.find(r.value(i, QStringLiteral("ID_NOTA")).toLongLong());
        return it == posicao.end() ? nullptr : &notas[it->second];
    };
    const db::ResultSet rp = c.query(QString::fromLatin1(kSqlParcelasNFSe), p);
    for (int i = 0; i < rp.rowCount(); ++i)
        if (NFSeConferencia *n = daNota(rp, i))
            n->parcelas.push_back({texto(rp, i, "NDUP"), dataBr(rp.value(i, QStringLiteral("DVENC"))), valorBr(rp.value(i, QStringLiteral("VDUP")))});
    const db::ResultSet rs = c.query(QString::fromLatin1(kSqlServicosNFSe), p);
    for (int i = 0; i < rs.rowCount(); ++i)
        if (NFSeConferencia *n = daNota(rs, i))
            n->servicos.push_back({texto(rs, i, "DESCRICAO"), valorBr(rs.value(i, QStringLiteral("QUANTIDADE")), 4),
                                   valorBr(rs.value(i, QStringLiteral("VALOR_UNITARIO")), 4), valorBr(rs.value(i, QStringLiteral("ALIQUOTA_ISSQN"))),
                                   valorBr(rs.value(i, QStringLiteral("VALOR_TOTAL")))});
    return notas;
}

namespace {

constexpr double Margem = 8, Largura = 194, AlturaServico = 6;

// The blocks above the services; returns where the services start.
double cabecalho(fiscalprint::FolhaDocumento &f, const NFSeConferencia &n, const QImage &logotipo, int folha, int folhas)
{
    const double x = Margem;
    f.caixa(QRectF(x, 8, Largura, 24));
    if (!logotipo.isNull())
        f.imagem(QRectF(x + 2, 10, 34, 20), logotipo);
    f.texto(QRectF(x + 40, 10, 110, 8), QString::fromUtf8("NOTA FISCAL DE SERVIÇO ELETRÔNICA - NFS-e"), 11, true, Qt::AlignCenter);
    f.texto(QRectF(x + 40, 19, 110, 6), QString::fromUtf8("Nº %1   Série %2").arg(n.numero, n.serie), 9, true, Qt::AlignCenter);
    f.texto(QRectF(x + 40, 25, 110, 6), QString::fromUtf8("Emissão %1").arg(n.emissao), 8, false, Qt::AlignCenter);
    f.texto(QRectF(x + 152, 10, 40, 6), QStringLiteral("FOLHA %1/%2").arg(folha).arg(folhas), 8, true, Qt::AlignRight | Qt::AlignVCenter);
    double y = 36;
    f.tituloBloco(QPointF(x, y), QString::fromUtf8("PRESTADOR DE SERVIÇOS"));
    y += 3;
    f.campo(QRectF(x, y, 100, 9), QString::fromUtf8("RAZÃO SOCIAL"), n.prestadorNome);
    f.campo(QRectF(x + 100, y, 34, 9), QStringLiteral("CNPJ"), n.prestadorCnpj);
    f.campo(QRectF(x + 134, y, 28, 9), QString::fromUtf8("INSCRIÇÃO MUNICIPAL"), n.prestadorInscricao);
    f.campo(QRectF(x + 162, y, 32, 9), QString::fromUtf8("MUNICÍPIO"), n.prestadorCidade);
    y += 13;
    f.tituloBloco(QPointF(x, y), QString::fromUtf8("TOMADOR DE SERVIÇOS"));
    y += 3;
    f.campo(QRectF(x, y, 130, 9), QStringLiteral("NOME / RAZÃO SOCIAL"), n.tomadorNome);
    f.campo(QRectF(x + 130, y, 34, 9), QStringLiteral("CPF / CNPJ"), n.tomadorDocumento);
    f.campo(QRectF(x + 164, y, 30, 9), QString::fromUtf8("INSCRIÇÃO MUNICIPAL"), n.tomadorInscricao);
    y += 9;
    f.campo(QRectF(x, y, 140, 9), QString::fromUtf8("ENDEREÇO"), n.tomadorEndereco);
    f.campo(QRectF(x + 140, y, 54, 9), QString::fromUtf8("MUNICÍPIO / UF"), n.tomadorCidade);
    y += 13;
    f.tituloBloco(QPointF(x, y), QStringLiteral("FATURAS"));
    y += 3;
    const int porLinha = 4;
    const int linhasParcelas = std::max(1, int((n.parcelas.size() + porLinha - 1) / porLinha));
    f.caixa(QRectF(x, y, Largura, 6.0 * linhasParcelas));
    for (std::size_t k = 0; k < n.parcelas.size(); ++k) {
        const auto &p = n.parcelas[k];
        const double px = x + 1 + double(k % porLinha) * (Largura / porLinha);
        const double py = y + 6.0 * double(k / porLinha);
        f.texto(QRectF(px, py, Largura / porLinha - 2, 6), QString::fromUtf8("Nº %1  Venc. %2  R$ %3").arg(p.numero, p.vencimento, p.valor), 7);
    }
    y += 6.0 * linhasParcelas + 4;
    f.tituloBloco(QPointF(x, y), QString::fromUtf8("DISCRIMINAÇÃO DOS SERVIÇOS"));
    y += 3;
    const struct
    {
        const char *titulo;
        double de, largura;
    } colunas[] = {{"DESCRIÇÃO", 0, 104}, {"QUANTIDADE", 104, 22}, {"VALOR UNITÁRIO", 126, 26}, {"ALÍQ. ISS", 152, 16}, {"VALOR TOTAL", 168, 26}};
    for (const auto &c : colunas) {
        f.caixa(QRectF(x + c.de, y, c.largura, 5));
        f.texto(QRectF(x + c.de + 1, y, c.largura - 2, 5), QString::fromUtf8(c.titulo), 6.5, true);
    }
    return y + 5;
}

} // namespace

fiscalprint::FolhaDocumento RelatorioConferenciaNFSe::prepara(db::Connection &c)
{
    if (m_tagLogotipo == 0) {
        m_tagLogotipo = 1;
        m_logotipo = globals::LogotipoEmpresa();
    }
    fiscalprint::FolhaDocumento folha(QSizeF(210, 297), QString::fromUtf8("Documento para Conferência"));
    const double fim = 297 - 30; // the total and the observations below the services
    for (const NFSeConferencia &n : notasConferenciaNFSe(c, 5)) {
        // The services over as many pages as they take, each page with the blocks above them.
        std::vector<double> alturas(n.servicos.size(), AlturaServico);
        fiscalprint::FolhaDocumento medida(QSizeF(210, 297), QString());
        medida.novaPagina();
        const double inicio = cabecalho(medida, n, QImage(), 1, 1);
        const std::vector<int> primeiros = fiscalprint::distribuiLinhas(alturas, fim - inicio, fim - inicio);
        for (std::size_t pg = 0; pg < primeiros.size(); ++pg) {
            folha.novaPagina();
            double y = cabecalho(folha, n, m_logotipo, int(pg) + 1, int(primeiros.size()));
            const int ate = pg + 1 < primeiros.size() ? primeiros[pg + 1] : int(n.servicos.size());
            for (int k = primeiros[pg]; k < ate; ++k) {
                const NFSeConferencia::Servico &s = n.servicos[std::size_t(k)];
                folha.texto(QRectF(Margem + 1, y, 102, AlturaServico), s.descricao, 7);
                folha.texto(QRectF(Margem + 105, y, 20, AlturaServico), s.quantidade, 7, false, Qt::AlignRight | Qt::AlignVCenter);
                folha.texto(QRectF(Margem + 127, y, 24, AlturaServico), s.unitario, 7, false, Qt::AlignRight | Qt::AlignVCenter);
                folha.texto(QRectF(Margem + 153, y, 14, AlturaServico), s.aliquota, 7, false, Qt::AlignRight | Qt::AlignVCenter);
                folha.texto(QRectF(Margem + 169, y, 24, AlturaServico), s.total, 7, false, Qt::AlignRight | Qt::AlignVCenter);
                y += AlturaServico;
            }
            folha.caixa(QRectF(Margem, inicio, Largura, fim - inicio));
            fiscalprint::MarcasDocumento marcas;
            marcas.carimbo = {QStringLiteral("Documento"), QStringLiteral("para"), QString::fromUtf8("Conferência")};
            folha.marcas(QRectF(Margem, inicio, Largura, fim - inicio), marcas);
            folha.campo(QRectF(Margem, fim + 2, Largura, 9), QStringLiteral("VALOR TOTAL DA NOTA"), QStringLiteral("R$ ") + n.valorTotal,
                        Qt::AlignRight, 10, true);
            folha.campo(QRectF(Margem, fim + 12, Largura, 14), QString::fromUtf8("OBSERVAÇÕES"), n.observacoes);
        }
    }
    return folha;
}

QByteArray RelatorioConferenciaNFSe::pdf(db::Connection &c)
{
    return prepara(c).pdf();
}

} // namespace korva::edoc_manager

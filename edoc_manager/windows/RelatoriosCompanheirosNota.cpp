#include "edoc_manager/windows/RelatoriosCompanheirosNota.h"
#include "edoc_manager/windows/LeituraConferencia.h"

#include "edoc_manager/core/DocumentosGerenciador.h"
#include "globals/U_KORVA.h"
#include "platform/db/Connection.h"


namespace korva::edoc_manager {
namespace {

using conferencia::texto;

const char *const kSqlVoucher =
    "SELECT B.ID_BOLETIM_OCORRENCIA_DEV, NE.NOTA_ENTRADA, NE.SERIE AS SERIE_ENTRADA, NS.NOTA_SAIDA, NS.SERIE AS SERIE_SAIDA, "
    "       NE.VALOR_TOTAL, NE.CHAVE_ACESSO_NFE, NE.DATA_EMISSAO, E.RAZAO_SOCIAL, CLI.NOME AS CLIENTE, CLI.CPF_CNPJ "
    "  FROM KORVA_MAT.NOTA_ENTRADA NE "
    "  JOIN KORVA_VEN.BOLETIM_OCORRENCIA_DEV B ON B.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA AND B.OPCAO_DEVOLUCAO = 'C' "
    "  LEFT JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = B.SEQUENCIAL_NOTA_SAIDA "
    "  LEFT JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NE.CODIGO_EMPRESA "
    "  LEFT JOIN KORVA_VEN.ENTIDADE CLI ON CLI.CODIGO_ENTIDADE = COALESCE(B.CODIGO_CLIENTE, NE.CODIGO_CLIENTE) "
    " WHERE NE.ID_NOTA_FISCAL = :ID_NOTAFISCAL AND COALESCE(NE.VOUCHER_UTILIZADO, '0') = '0' "
    " ORDER BY B.ID_BOLETIM_OCORRENCIA_DEV";

// The customers are those of the invoices of the shipping lists the window was opened for; the cut-off of each
// company's days is applied to the exit date as read.
const char *const kSqlCanhotos =
    "SELECT CLI.CPF_CNPJ, CLI.NOME AS CLIENTE, NS.NOTA_SAIDA, NS.SERIE, NS.DATA_EMISSAO, NS.DATA_SAIDA, NS.VALOR_TOTAL, "
    "       NS.PLACA_VEICULO, NS.SEQUENCIAL_ROMANEIO, NF.SITUACAO, NF.CHAVE_ACESSO, E.RAZAO_SOCIAL, NS.SEQUENCIAL_PEDIDO, "
    "       PD.CODIGO_REPRESENTANTE, REP.NOME_FANTASIA AS REPRESENTANTE, NF.ORIGEM, P.CANHOTO_PENDENTE_DIAS "
    "  FROM KORVA_MAT.NOTA_SAIDA NS "
    "  JOIN KORVA_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = NS.CODIGO_EMPRESA AND P.IMPRIME_CANHOTO_PENDENTE_FAT = 1 "
    "  LEFT JOIN KORVA_VEN.ENTIDADE CLI ON CLI.CODIGO_ENTIDADE = NS.CODIGO_CLIENTE "
    "  LEFT JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NS.CODIGO_EMPRESA "
    "  LEFT JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL "
    "  LEFT JOIN KORVA_VEN.PEDIDO PD ON PD.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO "
    "  LEFT JOIN KORVA_VEN.ENTIDADE REP ON REP.CODIGO_ENTIDADE = PD.CODIGO_REPRESENTANTE "
    " WHERE COALESCE(NS.SITUACAO, ' ') <> 'C' AND COALESCE(NF.SITUACAO, ' ') <> 'C' AND NS.DATA_SAIDA IS NOT NULL "
    "   AND EXISTS (SELECT 1 FROM KORVA.PERMISSAO_EMPRESA_USUARIO PE WHERE PE.CODIGO_EMPRESA = NS.CODIGO_EMPRESA AND PE.USUARIO = :USUARIO) "
    "   AND NS.CODIGO_CLIENTE IN (SELECT R.CODIGO_CLIENTE FROM KORVA_MAT.NOTA_SAIDA R WHERE R.SEQUENCIAL_ROMANEIO IN "
    "       (SELECT K.NUMERO FROM KORVA.CLAUSULA_IN K WHERE K.CHAVE = :CHAVE AND K.SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR)) "
    "   AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.NOTA_SAIDA_CANHOTO CA WHERE CA.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA "
    "                      AND CA.NUMERO_CANHOTO IS NOT NULL) "
    " ORDER BY CLI.NOME, NS.DATA_EMISSAO, NS.NOTA_SAIDA";

const char *const kSqlValePallet =
    "SELECT CLI.CPF_CNPJ, CLI.NOME AS CLIENTE, CLI.CIDADE AS CIDADE_CLIENTE, CLI.FONE, NS.SEQUENCIAL_ROMANEIO, NS.CODIGO_EMPRESA, "
    "       E.RAZAO_SOCIAL, E.CIDADE AS CIDADE_EMPRESA, T.RAZAO_SOCIAL AS TRANSPORTADORA, COALESCE(R.DATA_SAIDA, NS.DATA_SAIDA) AS DATA_EMBARQUE, "
    "       NS.NOTA_SAIDA, CP.QUANTIDADE_PALLET "
    "  FROM KORVA_MAT.NOTA_SAIDA NS "
    "  JOIN KORVA_VEN.CONTROLE_PALLET CP ON CP.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO "
    "  LEFT JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL "
    "  LEFT JOIN KORVA_VEN.ENTIDADE CLI ON CLI.CODIGO_ENTIDADE = NS.CODIGO_CLIENTE "
    "  LEFT JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NS.CODIGO_EMPRESA "
    "  LEFT JOIN KORVA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = NS.SEQUENCIAL_ROMANEIO "
    "  LEFT JOIN KORVA_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = COALESCE(NS.SEQUENCIAL_TRANSPORTADORA, R.SEQUENCIAL_TRANSPORTADORA) "
    " WHERE NS.ID_NOTA_FISCAL = :P_ID_NOTA_FISCAL AND COALESCE(NS.SITUACAO, ' ') <> 'C' AND COALESCE(NF.SITUACAO, ' ') <> 'C' "
    " ORDER BY NS.NOTA_SAIDA, CP.ID_CONTROLE_PALLET";

constexpr double MargemCompanheiro = 10;

// The heading every report shares: the logo at the left, the title, the company and the date at the right.
double cabecalhoCompanheiro(fiscalprint::FolhaDocumento &f, double largura, const QImage &logotipo, const QString &titulo,
                            const QString &subtitulo, double y = MargemCompanheiro)
{
    f.caixa(QRectF(MargemCompanheiro, y, largura, 20));
    if (!logotipo.isNull())
        f.imagem(QRectF(MargemCompanheiro + 2, y + 2, 30, 16), logotipo);
    f.texto(QRectF(MargemCompanheiro + 36, y + 2, largura - 72, 9), titulo, 12, true, Qt::AlignCenter);
    f.texto(QRectF(MargemCompanheiro + 36, y + 11, largura - 72, 7), subtitulo, 9, false, Qt::AlignCenter);
    return y + 24;
}

} // namespace

const QImage &LogotipoRelatorio::carrega()
{
    if (visivel && tag == 0) {
        tag = 1;
        imagem = globals::LogotipoEmpresa();
    }
    static const QImage nenhum;
    return visivel ? imagem : nenhum;
}

std::vector<LinhaVoucher> voucherDevolucao(db::Connection &c, double idNotaFiscal)
{
    const db::ResultSet r = c.query(QString::fromLatin1(kSqlVoucher), db::Params{}.set(QStringLiteral("ID_NOTAFISCAL"), idNotaFiscal, db::ParamType::Float));
    std::vector<LinhaVoucher> linhas;
    linhas.reserve(std::size_t(r.rowCount()));
    for (int i = 0; i < r.rowCount(); ++i) {
        LinhaVoucher l;
        l.idOcorrencia = r.value(i, QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV")).toLongLong();
        l.notaEntrada = texto(r, i, "NOTA_ENTRADA");
        l.serieEntrada = texto(r, i, "SERIE_ENTRADA");
        l.notaSaida = texto(r, i, "NOTA_SAIDA");
        l.serieSaida = texto(r, i, "SERIE_SAIDA");
        l.valorEntrada = conferencia::valorBr(r.value(i, QStringLiteral("VALOR_TOTAL")));
        l.chaveEntrada = texto(r, i, "CHAVE_ACESSO_NFE");
        l.empresa = texto(r, i, "RAZAO_SOCIAL");
        l.cliente = texto(r, i, "CLIENTE");
        l.documentoCliente = texto(r, i, "CPF_CNPJ");
        l.emissaoEntrada = conferencia::dataBr(r.value(i, QStringLiteral("DATA_EMISSAO")));
        linhas.push_back(std::move(l));
    }
    return linhas;
}

fiscalprint::FolhaDocumento RelatorioVoucher::prepara(db::Connection &c, double idNotaFiscal)
{
    fiscalprint::FolhaDocumento f(QSizeF(210, 297), QStringLiteral("Voucher"));
    const std::vector<LinhaVoucher> linhas = voucherDevolucao(c, idNotaFiscal);
    if (linhas.empty())
        return f;
    const QImage &logo = ppImage7.carrega();
    const double largura = 190;
    f.novaPagina();
    const LinhaVoucher &p = linhas.front();
    double y = cabecalhoCompanheiro(f, largura, logo, QString::fromUtf8("VOUCHER DE DEVOLUÇÃO"), p.empresa);
    f.campo(QRectF(MargemCompanheiro, y, 130, 10), QStringLiteral("CLIENTE"), p.cliente);
    f.campo(QRectF(MargemCompanheiro + 130, y, 60, 10), QStringLiteral("CNPJ / CPF"), p.documentoCliente);
    y += 14;
    const struct
    {
        const char *titulo;
        double de, largura;
    } colunas[] = {{"OCORRÊNCIA", 0, 22}, {"NF ENTRADA", 22, 24}, {"SÉRIE", 46, 12}, {"NF SAÍDA", 58, 24}, {"SÉRIE", 82, 12},
                   {"VALOR", 94, 26}, {"CHAVE DE ACESSO DA NF DE ENTRADA", 120, 70}};
    for (const auto &col : colunas) {
        f.caixa(QRectF(MargemCompanheiro + col.de, y, col.largura, 6));
        f.texto(QRectF(MargemCompanheiro + col.de + 1, y, col.largura - 2, 6), QString::fromUtf8(col.titulo), 6.5, true);
    }
    y += 6;
    for (const LinhaVoucher &l : linhas) {
        const QString valores[] = {QString::number(l.idOcorrencia), l.notaEntrada, l.serieEntrada, l.notaSaida, l.serieSaida, l.valorEntrada, l.chaveEntrada};
        for (std::size_t k = 0; k < std::size(colunas); ++k) {
            f.caixa(QRectF(MargemCompanheiro + colunas[k].de, y, colunas[k].largura, 6));
            f.texto(QRectF(MargemCompanheiro + colunas[k].de + 1, y, colunas[k].largura - 2, 6), valores[k], k == 6 ? 6 : 8, false,
                    k == 5 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
        }
        y += 6;
    }
    y += 20;
    f.linha(QPointF(MargemCompanheiro + 50, y), QPointF(MargemCompanheiro + 140, y));
    f.texto(QRectF(MargemCompanheiro + 50, y + 1, 90, 5), p.empresa, 8, false, Qt::AlignCenter);
    return f;
}

std::vector<CanhotoPendente> canhotosPendentes(db::Connection &c, const QDate &hoje)
{
    const db::Params p{{QStringLiteral("USUARIO"), c.user()}, {QStringLiteral("CHAVE"), ChaveRomaneios}};
    const db::ResultSet r = c.query(QString::fromLatin1(kSqlCanhotos), p);
    std::vector<CanhotoPendente> linhas;
    for (int i = 0; i < r.rowCount(); ++i) {
        const bool comPedido = r.value(i, QStringLiteral("SEQUENCIAL_PEDIDO")).toLongLong() > 0;
        if (!comPedido && texto(r, i, "ORIGEM") == QLatin1String("A"))
            continue;
        const QDate saida = conferencia::dataDe(r.value(i, QStringLiteral("DATA_SAIDA")));
        const int dias = r.value(i, QStringLiteral("CANHOTO_PENDENTE_DIAS")).toInt();
        if (!saida.isValid() || saida.daysTo(hoje) < dias)
            continue;
        CanhotoPendente l;
        l.documentoCliente = texto(r, i, "CPF_CNPJ");
        l.cliente = texto(r, i, "CLIENTE");
        l.nota = texto(r, i, "NOTA_SAIDA");
        l.serie = texto(r, i, "SERIE");
        l.emissao = conferencia::dataBr(r.value(i, QStringLiteral("DATA_EMISSAO")));
        l.valor = conferencia::valorBr(r.value(i, QStringLiteral("VALOR_TOTAL")));
        l.placa = texto(r, i, "PLACA_VEICULO");
        l.romaneio = texto(r, i, "SEQUENCIAL_ROMANEIO");
        l.situacao = texto(r, i, "SITUACAO");
        l.chaveAcesso = texto(r, i, "CHAVE_ACESSO");
        l.empresa = texto(r, i, "RAZAO_SOCIAL");
        if (comPedido && !texto(r, i, "CODIGO_REPRESENTANTE").isEmpty())
            l.representante = texto(r, i, "CODIGO_REPRESENTANTE") + QStringLiteral(" - ") + texto(r, i, "REPRESENTANTE");
        l.usuario = c.user();
        linhas.push_back(std::move(l));
    }
    return linhas;
}

fiscalprint::FolhaDocumento RelatorioCanhotosPendentes::prepara(db::Connection &c, const QDate &hoje)
{
    fiscalprint::FolhaDocumento f(QSizeF(297, 210), QStringLiteral("Canhotos Pendentes"));
    const std::vector<CanhotoPendente> linhas = canhotosPendentes(c, hoje);
    if (linhas.empty())
        return f;
    const QImage &logo = ppImage3.carrega();
    const double largura = 277, altura = 5.5, fim = 210 - 16;
    const struct
    {
        const char *titulo;
        double de, largura;
    } colunas[] = {{"CNPJ / CPF", 0, 30}, {"CLIENTE", 30, 56}, {"NOTA", 86, 16}, {"SÉRIE", 102, 10}, {"EMISSÃO", 112, 18}, {"VALOR", 130, 22},
                   {"PLACA", 152, 16}, {"ROMANEIO", 168, 16}, {"SIT.", 184, 8}, {"REPRESENTANTE", 192, 35}, {"CHAVE DE ACESSO", 227, 50}};
    std::vector<double> alturas(linhas.size(), altura);
    const double primeira = fim - (MargemCompanheiro + 24 + 6);
    const std::vector<int> primeiros = fiscalprint::distribuiLinhas(alturas, primeira, primeira);
    for (std::size_t pg = 0; pg < primeiros.size(); ++pg) {
        f.novaPagina();
        double y = cabecalhoCompanheiro(f, largura, logo, QStringLiteral("CANHOTOS DE NOTAS FISCAIS PENDENTES"),
                                        QString::fromUtf8("Emitido em %1 por %2").arg(hoje.toString(QStringLiteral("dd/MM/yyyy")), linhas.front().usuario));
        for (const auto &col : colunas) {
            f.caixa(QRectF(MargemCompanheiro + col.de, y, col.largura, 6));
            f.texto(QRectF(MargemCompanheiro + col.de + 1, y, col.largura - 2, 6), QString::fromUtf8(col.titulo), 6.5, true);
        }
        y += 6;
        const int ate = pg + 1 < primeiros.size() ? primeiros[pg + 1] : int(linhas.size());
        for (int k = primeiros[pg]; k < ate; ++k) {
            const CanhotoPendente &l = linhas[std::size_t(k)];
            const QString valores[] = {l.documentoCliente, l.cliente, l.nota, l.serie, l.emissao, l.valor, l.placa, l.romaneio, l.situacao, l.representante,
                                       l.chaveAcesso};
            for (std::size_t j = 0; j < std::size(colunas); ++j)
                f.texto(QRectF(MargemCompanheiro + colunas[j].de + 1, y, colunas[j].largura - 2, altura), valores[j], j == 10 ? 5.5 : 7, false,
                        j == 5 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
            f.linha(QPointF(MargemCompanheiro, y + altura), QPointF(MargemCompanheiro + largura, y + altura), 0.1);
            y += altura;
        }
        f.texto(QRectF(MargemCompanheiro, 210 - 12, largura, 5),
                QStringLiteral("%1 nota(s) pendente(s) - Página %2/%3").arg(linhas.size()).arg(pg + 1).arg(primeiros.size()), 7, false,
                Qt::AlignRight | Qt::AlignVCenter);
    }
    return f;
}

QString textoClienteValePallet(const QString &empresa, int quantidade, const QString &documento)
{
    const QString primeira = empresa.trimmed().section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    return QString::fromUtf8("Declaro que recebi do fornecedor %1 a quantidade de %2 pallet(s) com a mercadoria da nota fiscal nº %3, "
                             "comprometendo-me a devolvê-los em perfeito estado.")
        .arg(primeira)
        .arg(quantidade)
        .arg(documento);
}

QString textoTransportadoraValePallet(const QString &cliente, int quantidade, const QString &documento)
{
    return QString::fromUtf8("Declaro que recebi a quantidade de %1 pallet(s) com a mercadoria da nota fiscal nº %2 e me responsabilizo "
                             "pela sua entrega ao cliente %3 e pelo retorno dos pallets vazios.")
        .arg(quantidade)
        .arg(documento, cliente);
}

std::vector<ViaValePallet> valePallet(db::Connection &c, double idNotaFiscal)
{
    const db::ResultSet r =
        c.query(QString::fromLatin1(kSqlValePallet), db::Params{}.set(QStringLiteral("P_ID_NOTA_FISCAL"), idNotaFiscal, db::ParamType::Float));
    static const char *const vias[] = {"1º Via: Cliente", "2º Via: Cliente", "1º Via: Transportadora", "2º Via: Transportadora"};
    std::vector<ViaValePallet> linhas;
    linhas.reserve(std::size_t(r.rowCount()) * 4);
    for (int i = 0; i < r.rowCount(); ++i) {
        ViaValePallet base;
        base.documentoCliente = texto(r, i, "CPF_CNPJ");
        base.cliente = texto(r, i, "CLIENTE");
        base.cidadeCliente = texto(r, i, "CIDADE_CLIENTE");
        base.foneCliente = texto(r, i, "FONE");
        base.romaneio = texto(r, i, "SEQUENCIAL_ROMANEIO");
        base.codigoEmpresa = r.value(i, QStringLiteral("CODIGO_EMPRESA")).toInt();
        base.empresa = texto(r, i, "RAZAO_SOCIAL");
        base.cidadeEmpresa = texto(r, i, "CIDADE_EMPRESA");
        base.transportadora = texto(r, i, "TRANSPORTADORA");
        base.dataEmbarque = conferencia::dataBr(r.value(i, QStringLiteral("DATA_EMBARQUE")));
        base.documento = texto(r, i, "NOTA_SAIDA");
        base.quantidadePallet = r.value(i, QStringLiteral("QUANTIDADE_PALLET")).toInt();
        base.textoCliente = textoClienteValePallet(base.empresa, base.quantidadePallet, base.documento);
        base.textoTransportadora = textoTransportadoraValePallet(base.cliente, base.quantidadePallet, base.documento);
        base.usuario = c.user();
        for (int v = 0; v < 4; ++v) {
            ViaValePallet via = base;
            via.via = QString::fromUtf8(vias[v]);
            via.ordem = v + 1;
            linhas.push_back(std::move(via));
        }
    }
    return linhas;
}

fiscalprint::FolhaDocumento RelatorioValePallet::prepara(db::Connection &c, double idNotaFiscal)
{
    fiscalprint::FolhaDocumento f(QSizeF(210, 297), QStringLiteral("Vale Pallet"));
    const std::vector<ViaValePallet> vias = valePallet(c, idNotaFiscal);
    if (vias.empty())
        return f;
    const QImage &logo = ppImage9.carrega();
    const double largura = 190, alturaVia = 138;
    for (std::size_t k = 0; k < vias.size(); ++k) {
        if (k % 2 == 0)
            f.novaPagina();
        const ViaValePallet &v = vias[k];
        const double topo = MargemCompanheiro + double(k % 2) * (alturaVia + 4);
        double y = cabecalhoCompanheiro(f, largura, logo, QStringLiteral("VALE PALLET"), v.via, topo);
        f.campo(QRectF(MargemCompanheiro, y, 120, 10), QStringLiteral("EMPRESA"), QStringLiteral("%1 - %2").arg(v.codigoEmpresa).arg(v.empresa));
        f.campo(QRectF(MargemCompanheiro + 120, y, 70, 10), QStringLiteral("CIDADE"), v.cidadeEmpresa);
        y += 10;
        f.campo(QRectF(MargemCompanheiro, y, 95, 10), QStringLiteral("CLIENTE"), v.cliente);
        f.campo(QRectF(MargemCompanheiro + 95, y, 40, 10), QStringLiteral("CNPJ / CPF"), v.documentoCliente);
        f.campo(QRectF(MargemCompanheiro + 135, y, 30, 10), QStringLiteral("CIDADE"), v.cidadeCliente);
        f.campo(QRectF(MargemCompanheiro + 165, y, 25, 10), QStringLiteral("FONE"), v.foneCliente);
        y += 10;
        f.campo(QRectF(MargemCompanheiro, y, 80, 10), QStringLiteral("TRANSPORTADORA"), v.transportadora);
        f.campo(QRectF(MargemCompanheiro + 80, y, 25, 10), QStringLiteral("ROMANEIO"), v.romaneio);
        f.campo(QRectF(MargemCompanheiro + 105, y, 30, 10), QStringLiteral("EMBARQUE"), v.dataEmbarque);
        f.campo(QRectF(MargemCompanheiro + 135, y, 25, 10), QStringLiteral("NOTA FISCAL"), v.documento);
        f.campo(QRectF(MargemCompanheiro + 160, y, 30, 10), QStringLiteral("QTDE. PALLETS"), QString::number(v.quantidadePallet), Qt::AlignRight, 11, true);
        y += 14;
        const bool cliente = v.ordem <= 2;
        f.caixa(QRectF(MargemCompanheiro, y, largura, 24));
        f.linhas(QRectF(MargemCompanheiro + 2, y + 2, largura - 4, 20),
                 fiscalprint::quebraTexto(cliente ? v.textoCliente : v.textoTransportadora, largura - 4, 9), 9);
        y += 40;
        f.linha(QPointF(MargemCompanheiro + 20, y), QPointF(MargemCompanheiro + 90, y));
        f.texto(QRectF(MargemCompanheiro + 20, y + 1, 70, 5), cliente ? QStringLiteral("Assinatura do cliente") : QStringLiteral("Assinatura do motorista"),
                8, false, Qt::AlignCenter);
        f.linha(QPointF(MargemCompanheiro + 110, y), QPointF(MargemCompanheiro + 170, y));
        f.texto(QRectF(MargemCompanheiro + 110, y + 1, 60, 5), QStringLiteral("Data"), 8, false, Qt::AlignCenter);
        f.texto(QRectF(MargemCompanheiro, topo + alturaVia - 6, largura, 5), QString::fromUtf8("Usuário: %1").arg(v.usuario), 6.5, false,
                Qt::AlignRight | Qt::AlignVCenter);
        if (k % 2 == 0)
            f.linha(QPointF(MargemCompanheiro, topo + alturaVia + 2), QPointF(MargemCompanheiro + largura, topo + alturaVia + 2), 0.1);
    }
    return f;
}

} // namespace korva::edoc_manager

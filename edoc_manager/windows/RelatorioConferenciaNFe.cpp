#include "edoc_manager/windows/RelatorioConferenciaNFe.h"

#include "globals/U_KORVA.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/DocumentosAuxiliares.h"
#include "platform/fiscal_print/Danfe.h"
#include "platform/reports/Report.h"

#include <map>

namespace korva::edoc_manager {
namespace {

const char *const kSqlNotas =
    "SELECT N.* FROM KORVA_NFE.VW_NFE2 N JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = :CHAVE AND K.NUMERO = N.ID_NOTA ORDER BY N.ID_NOTA";
const char *const kSqlItens =
    "SELECT I.* FROM KORVA_NFE.VW_ITEM_NFE2 I JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = :CHAVE AND K.NUMERO = I.ID_NOTA "
    "ORDER BY I.ID_NOTA, I.NUMERO_ITEM, I.ID_ITEM_NOTA";
const char *const kSqlDuplicatas =
    "SELECT F.ID_NOTA_FISCAL AS ID_NOTA, F.NDUP, F.VDUP, F.DVENC FROM KORVA_NFE.VW_FATURA2 F "
    "JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = :CHAVE AND K.NUMERO = F.ID_NOTA_FISCAL WHERE CAST(F.VDUP AS NUMERIC) > 0 "
    "ORDER BY F.ID_NOTA_FISCAL, F.NDUP, F.DVENC";

struct LinhaConferencia
{
    const db::ResultSet &r;
    int i;
    QString s(const char *coluna) const
    {
        const QVariant v = r.value(i, QString::fromLatin1(coluna));
        return v.isNull() ? QString() : v.toString().trimmed();
    }
    // The first of two columns that is filled.
    QString ou(const char *coluna, const char *outra) const
    {
        const QString a = s(coluna);
        return a.isEmpty() ? s(outra) : a;
    }
};

fiscalprint::EnderecoImpresso enderecoConferencia(const LinhaConferencia &l, const QString &prefixo)
{
    const auto c = [&](const char *sufixo) {
        const QByteArray coluna = (prefixo + QLatin1String(sufixo)).toLatin1();
        return l.s(coluna.constData());
    };
    fiscalprint::EnderecoImpresso e;
    e.xLgr = c("LOGRADOURO");
    e.nro = c("NUMERO");
    e.xCpl = c("COMPLEMENTO");
    e.xBairro = c("BAIRRO");
    e.xMun = c("XMUN");
    e.UF = c("UF");
    e.CEP = c("CEP");
    e.fone = c("FONE");
    return e;
}

fiscalprint::NotaImpressa notaConferencia(const LinhaConferencia &l)
{
    fiscalprint::NotaImpressa n;
    n.chave = l.s("CHAVE_ACESSO");
    n.versao = QStringLiteral("4.00");
    n.cUF = l.s("CUF");
    n.natOp = l.s("NATUREZA_OPERACAO");
    n.mod = l.s("MODELO_DOCUMENTO");
    n.serie = l.s("SERIE");
    n.nNF = l.s("NUMERO_NOTA");
    n.dhEmi = l.s("DATA_EMISSAOH");
    n.dhSaiEnt = l.s("DATA_SAIDA_ENTRADAH");
    n.tpNF = l.s("TIPO_DOCUMENTO");
    n.tpEmis = l.s("FORMA_EMISSAO");
    n.dhCont = l.s("DATA_CONTINGENCIA");
    n.xJust = l.s("JUSTIFICATIVA_CONTINGENCIA");
    n.emitDocumento = l.s("EMIT_DOCUMENTO");
    n.emitNome = l.s("EMIT_NOME");
    n.emitFantasia = l.s("EMIT_FANTASIA");
    n.emitIE = l.s("EMIT_IE");
    n.emitIEST = l.s("EMIT_IEST");
    n.emitEndereco = enderecoConferencia(l, QStringLiteral("EMIT_"));
    n.destDocumento = l.s("DEST_DOCUMENTO");
    n.destNome = l.s("DEST_NOME");
    n.destIE = l.s("DEST_IE");
    n.destEmail = l.s("DEST_EMAIL");
    n.destEndereco = enderecoConferencia(l, QStringLiteral("DEST_"));
    n.vBC = l.s("VALOR_BASE_ICMS");
    n.vICMS = l.s("VALOR_ICMS");
    n.vBCST = l.s("VALOR_BASE_ST");
    n.vST = l.s("VALOR_ST");
    n.vProd = l.s("VALOR_PRODUTOS");
    n.vFrete = l.s("VALOR_FRETE");
    n.vSeg = l.s("VALOR_SEGURO");
    n.vDesc = l.s("VALOR_DESCONTO");
    n.vII = l.s("VALOR_II");
    n.vIPI = l.s("VALOR_IPI");
    n.vPIS = l.s("VALOR_PIS");
    n.vCOFINS = l.s("VALOR_COFINS");
    n.vOutro = l.s("VALOR_OUTRAS");
    n.vNF = l.s("VALOR_NOTA");
    n.vTotTrib = l.s("VALOR_TOT_TRIB");
    n.vFCPUFDest = l.s("VALOR_FCP_UF_DEST");
    n.vICMSUFDest = l.s("VALOR_ICMS_UF_DEST");
    n.vICMSUFRemet = l.s("VALOR_ICMS_UF_REMET");
    n.modFrete = l.s("MODALIDADE_FRETE");
    n.transpDocumento = l.s("TRANSP_DOCUMENTO");
    n.transpNome = l.s("TRANSP_NOME");
    n.transpIE = l.s("TRANSP_IE");
    n.transpEndereco = l.s("TRANSP_ENDERECO");
    n.transpMunicipio = l.s("TRANSP_XMUN");
    n.transpUF = l.s("TRANSP_UF");
    n.placa = l.s("PLACA");
    n.placaUF = l.s("PLACA_UF");
    n.rntc = l.s("RNTC");
    n.qVol = l.s("QVOL");
    n.esp = l.s("ESPECIE");
    n.marca = l.s("MARCA");
    n.pesoL = l.s("PESO_LIQUIDO");
    n.pesoB = l.s("PESO_BRUTO");
    n.infAdFisco = l.s("INF_AD_FISCO");
    n.infCpl = l.s("INF_CPL");
    return n;
}

fiscalprint::ItemImpresso itemConferencia(const LinhaConferencia &l)
{
    fiscalprint::ItemImpresso i;
    i.nItem = l.s("NUMERO_ITEM");
    i.cProd = l.s("CODIGO_PRODUTO");
    i.cEAN = l.s("EAN");
    i.xProd = l.s("DESCRICAO");
    i.NCM = l.s("NCM");
    i.CFOP = l.s("CFOP");
    i.uCom = l.ou("UNIDADE_COMERCIAL", "UNIDADE");
    i.qCom = l.ou("QUANTIDADE_COMERCIAL", "QUANTIDADE");
    i.vUnCom = l.ou("VALOR_UNITARIO_COMERCIAL", "VALOR_UNITARIO");
    i.vProd = l.s("VALOR_TOTAL");
    i.vDesc = l.s("VALOR_DESCONTO");
    i.infAdProd = l.s("INF_AD_PROD");
    i.orig = l.s("ORIGEM_ICMS");
    i.CST = l.s("TAG_ICMS");
    i.vBC = l.s("VALOR_BASE_ICMS");
    i.pICMS = l.s("ALIQ_ICMS");
    i.vICMS = l.s("VALOR_ICMS");
    i.vIPI = l.s("VALOR_IPI");
    i.pIPI = l.s("ALIQ_IPI");
    return i;
}

} // namespace

std::vector<fiscalprint::NotaImpressa> notasConferenciaNFe(db::Connection &c, int chave)
{
    const db::Params p{{QStringLiteral("CHAVE"), chave}};
    std::vector<fiscalprint::NotaImpressa> notas;
    std::map<qint64, std::size_t> posicao;
    const db::ResultSet rn = c.query(QString::fromLatin1(kSqlNotas), p);
    notas.reserve(std::size_t(rn.rowCount()));
    for (int i = 0; i < rn.rowCount(); ++i) {
        posicao[rn.value(i, QStringLiteral("ID_NOTA")).toLongLong()] = notas.size();
        notas.push_back(notaConferencia(LinhaConferencia{rn, i}));
    }
    const auto daNota = [&](const db::ResultSet &r, int i) -> fiscalprint::NotaImpressa * {
        const auto it = posicao.find(r.value(i, QStringLiteral("ID_NOTA")).toLongLong());
        return it == posicao.end() ? nullptr : &notas[it->second];
    };
    const db::ResultSet ri = c.query(QString::fromLatin1(kSqlItens), p);
    for (int i = 0; i < ri.rowCount(); ++i)
        if (fiscalprint::NotaImpressa *n = daNota(ri, i))
            n->itens.push_back(itemConferencia(LinhaConferencia{ri, i}));
    const db::ResultSet rd = c.query(QString::fromLatin1(kSqlDuplicatas), p);
    for (int i = 0; i < rd.rowCount(); ++i)
        if (fiscalprint::NotaImpressa *n = daNota(rd, i)) {
            const LinhaConferencia l{rd, i};
            fiscalprint::DuplicataImpressa d;
            d.nDup = l.s("NDUP");
            d.dVenc = l.s("DVENC");
            d.vDup = QString::number(rd.value(i, QStringLiteral("VDUP")).toDouble(), 'f', 2);
            n->duplicatas.push_back(d);
        }
    return notas;
}

void RelatorioConferenciaNFe::carimboConferencia()
{
    ppLabel75 = QStringLiteral("Documento");
    ppLabel76 = QStringLiteral("para");
    ppLabel77 = QStringLiteral("Conferência");
}

void RelatorioConferenciaNFe::carimboCancelado()
{
    ppLabel75 = QStringLiteral("Documento");
    ppLabel76 = QStringLiteral(" ");
    ppLabel77 = QStringLiteral("Cancelado");
}

fiscalprint::FolhaDocumento RelatorioConferenciaNFe::prepara(db::Connection &c)
{
    if (m_tagLogotipo == 0) {
        m_tagLogotipo = 1;
        m_logotipo = globals::LogotipoEmpresa();
    }
    fiscal::OpcoesDocumentoAuxiliar opcoes;
    opcoes.logotipo = m_logotipo;
    opcoes.carimbo = QStringList{ppLabel75, ppLabel76, ppLabel77};
    fiscalprint::FolhaDocumento folha(QSizeF(210, 297), QStringLiteral("Documento para Conferência"));
    for (const fiscalprint::NotaImpressa &n : notasConferenciaNFe(c, 5))
        folha.acrescenta(fiscalprint::desenhaDanfe(n, opcoes));
    return folha;
}

QByteArray RelatorioConferenciaNFe::pdf(db::Connection &c)
{
    return prepara(c).pdf();
}

void mostraFolhaConferencia(const fiscalprint::FolhaDocumento &folha, const std::function<void(reports::Report &)> &mostra)
{
    if (folha.paginas() == 0 || !mostra)
        return;
    reports::Report r;
    std::vector<reports::Page> paginas;
    for (int i = 0; i < folha.paginas(); ++i)
        paginas.push_back(folha.pagina(i));
    r.SetDrawnPages(std::move(paginas), folha.tamanho());
    mostra(r);
}

} // namespace korva::edoc_manager

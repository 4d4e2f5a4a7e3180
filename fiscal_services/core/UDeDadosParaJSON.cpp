/*
 * Builds the fixed tables that tell the boleto code which dataset column feeds which API field,
 * and as what JSON type. Two small helpers append the entries, one for mapped columns and one for
 * entries known by key and type alone. Each public function hands out a reference to its own
 * table, built inside the function. The request builders walk such a table once per row and use
 * the entry, not the key. Adding a field to a request therefore means adding a line here.
 */
#include "fiscal_services/core/UDeDadosParaJSON.h"

namespace korva::fiscal_services {

namespace {

// An entry whose key is its dataset column.
void porColuna(ListaCamposJSON &l, const char *coluna, const char *api, TJSONTipoCampo tipo = tpString)
{
    // The column is stored twice, as the key and inside the entry. Several entries may share the
    // empty key, which the vector of pairs keeps as separate items where a map would merge them.
    l.emplace_back(QString::fromLatin1(coluna), TDeDadosParaJSON(QString::fromLatin1(coluna), QString::fromLatin1(api), tipo));
}

// An entry whose key is the API field, without a column or an API name: only its type.
void soTipo(ListaCamposJSON &l, const char *campo, TJSONTipoCampo tipo = tpString)
{
    // Both names inside the entry stay empty, so the field's name can be read from the key alone.
    l.emplace_back(QString::fromLatin1(campo), TDeDadosParaJSON(QString(), QString(), tipo));
}

} // namespace

const ListaCamposJSON &ListaCamposBoleto()
{
    // The lambda runs on the first call, and C++ guards that initialisation against concurrent
    // callers. Later calls return the same object, so references to it stay valid while the
    // program runs.
    static const ListaCamposJSON lista = [] {
        ListaCamposJSON l;
        porColuna(l, "LOCAL_PAGAMENTO", "TituloLocalPagamento");
        porColuna(l, "CONTA_CORRENTE_DEFAULT", "CedenteContaNumero");
        porColuna(l, "DIGITO_CONTA_CORRENTE_DEFAULT", "CedenteContaNumeroDV");
        porColuna(l, "ID_ESPECIE_COBRANCA", "CedenteConvenioNumero");
        porColuna(l, "CODIGO_BANCO", "CedenteContaCodigoBanco");
        porColuna(l, "CNPJ_CLIENTE", "SacadoCPFCNPJ");
        porColuna(l, "EMAIL_FINANCEIRO", "SacadoEmail");
        porColuna(l, "ENDERECO_NUMERO_PLUGBOLETO", "SacadoEnderecoNumero");
        porColuna(l, "BAIRRO", "SacadoEnderecoBairro");
        porColuna(l, "CEP", "SacadoEnderecoCep");
        porColuna(l, "CIDADE", "SacadoEnderecoCidade");
        porColuna(l, "COMPLEMENTO_CEDENTE", "SacadoEnderecoComplemento");
        porColuna(l, "ENDERECO", "SacadoEnderecoLogradouro");
        // Column and API field share one name here. A dataset without that column still produces
        // the field, as an empty text.
        porColuna(l, "SacadoEnderecoPais", "SacadoEnderecoPais");
        porColuna(l, "UF", "SacadoEnderecoUf");
        porColuna(l, "NOME_CLIENTE", "SacadoNome");
        porColuna(l, "SacadoTelefone", "SacadoTelefone");
        porColuna(l, "SacadoCelular", "SacadoCelular");
        porColuna(l, "DATA_EMISSAO", "TituloDataEmissao");
        porColuna(l, "DATA_VENCIMENTO", "TituloDataVencimento");
        porColuna(l, "NUMERO_TITULO_BANCO", "TituloNossoNumero");
        porColuna(l, "NUMERO_TITULO", "TituloNumeroDocumento");
        // A floating column is sent as text with two decimals, and a missing column as the number
        // 0. A column of a type that is not floating leaves the field out of the inclusion body.
        porColuna(l, "VALOR", "TituloValor", tpMoney);
        porColuna(l, "ACEITE_COBRANCA", "TituloAceite");
        porColuna(l, "TituloDocEspecie", "TituloDocEspecie");
        // Without a column there is nothing to look up, so the inclusion body carries this field
        // as an empty text.
        porColuna(l, "", "TituloCodDesconto");
        porColuna(l, "DATA_DESCONTO", "TituloDataDesconto");
        porColuna(l, "DESCONTO", "TituloValorDescontoTaxa");
        for (const char *api : {"TituloCodDesconto2", "TituloDataDesconto2", "TituloValorDescontoTaxa2", "TituloCodigoJuros", "TituloDataJuros",
                                "TituloValorJuros"})
            porColuna(l, "", api);
        porColuna(l, "TituloCodigoMulta", "TituloCodigoMulta");
        porColuna(l, "TituloDataMulta", "TituloDataMulta");
        porColuna(l, "MULTA", "TituloValorMultaTaxa");
        // The API name goes into the JSON letter for letter, so its lower case is part of the
        // request.
        porColuna(l, "CODIGO_PROTESTO", "titulocodprotesto");
        porColuna(l, "DIAS_PROTESTO", "TituloPrazoProtesto");
        for (const char *api : {"TituloCodBaixaDevolucao", "TituloPrazoBaixa", "TituloSacadorAvalista", "TituloSacadorAvalistaEndereco",
                                "TituloSacadorAvalistaCidade", "TituloSacadorAvalistaCEP", "TituloSacadorAvalistaUF", "TituloInscricaoSacadorAvalista",
                                "TituloEmissaoBoleto", "TituloCategoria", "TituloPostagemBoleto", "TituloCodEmissaoBloqueto", "TituloOutrosAcrescimos",
                                "TituloInformacoesAdicionais", "TituloInstrucoes", "TituloParcela", "TituloVariacaoCarteira", "TituloCodigoReferencia",
                                "TituloTipoCobranca"})
            porColuna(l, "", api);
        // Without such a column in the dataset the request says false, not null.
        porColuna(l, "hibrido", "hibrido", tpBoolean);
        return l;
    }();
    return lista;
}

const ListaCamposJSON &ListaCamposImpressao()
{
    static const ListaCamposJSON lista = [] {
        ListaCamposJSON l;
        // The print body also has a "Boletos" array, which MontarJSONImpressao adds itself because
        // it comes from the ids and not from a column.
        porColuna(l, "TIPO_IMPRESSAO_PLUGBOLETO", "TipoImpressao", tpInteger);
        return l;
    }();
    return lista;
}

const ListaCamposJSON &ListaCamposCedente()
{
    static const ListaCamposJSON lista = [] {
        ListaCamposJSON l;
        for (const char *c : {"CedenteRazaoSocial", "CedenteNomeFantasia", "CedenteCPFCNPJ", "CedenteEnderecoLogradouro", "CedenteEnderecoNumero",
                              "CedenteEnderecoComplemento", "CedenteEnderecoBairro", "CedenteEnderecoCEP", "CedenteEnderecoCidadeIBGE", "CedenteTelefone",
                              "CedenteEmail"})
            soTipo(l, c);
        return l;
    }();
    return lista;
}

const ListaCamposJSON &ListaCamposConta()
{
    static const ListaCamposJSON lista = [] {
        ListaCamposJSON l;
        for (const char *c : {"ContaCodigoBanco", "ContaAgencia", "ContaAgenciaDV", "ContaNumero", "ContaNumeroDV", "ContaTipo", "ContaCodigoBeneficiario",
                              "ContaCodigoEmpresa"})
            soTipo(l, c);
        // These two differ from the loop above by type, which is why they are added one by one.
        soTipo(l, "ContaValidacaoAtiva", tpBoolean);
        soTipo(l, "ContaImpressaoAtualizada", tpBoolean);
        return l;
    }();
    return lista;
}

const ListaCamposJSON &ListaCamposConvenio()
{
    static const ListaCamposJSON lista = [] {
        ListaCamposJSON l;
        for (const char *c : {"ConvenioNumero", "ConvenioDescricao", "ConvenioCarteira", "ConvenioEspecie", "ConvenioPadraoCNAB"})
            soTipo(l, c);
        soTipo(l, "ConvenioReiniciarDiariamente", tpBoolean);
        soTipo(l, "ConvenioNumeroRemessa");
        soTipo(l, "ConvenioUtilizaVan", tpBoolean);
        soTipo(l, "Conta", tpInteger);
        soTipo(l, "ConvenioDensidaDeRemessa", tpInteger);
        for (const char *c : {"ConvenioApiId", "ConvenioApiKey", "ConvenioApiSecret", "ConvenioEstacao"})
            soTipo(l, c);
        soTipo(l, "ConvenioNossoNumeroBanco", tpBoolean);
        return l;
    }();
    return lista;
}

} // namespace korva::fiscal_services
